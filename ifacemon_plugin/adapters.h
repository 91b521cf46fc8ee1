#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/encodable_value.h"

namespace ifacemon {

// One network adapter as the system reports it.
struct AdapterInfo {
    // The system's own name for the adapter: a GUID in braces on Windows, the interface name on
    // Linux. Empty when the system gives none.
    std::string guid;
    // The friendly name as UTF-8; empty when missing or not convertible.
    std::string name;
    // Operational status in the interface MIB's numbering (1 up, 2 down, 7 lower layer down...).
    int32_t status = 0;
};

constexpr int32_t kOperStatusUp = 1;

// Every adapter, in the order the system reports them; empty when the list cannot be read.
// One implementation per platform.
std::vector<AdapterInfo> ListAdapters();

// Removes the tun device behind `adapter`. False when no such device exists or the system
// refuses. One implementation per platform.
bool RemoveTunAdapter(const AdapterInfo& adapter);

// True when an up adapter's name, ASCII letters lower-cased, contains "tun", "tap", "vpn" or
// "wireguard".
bool AnyVpnAdapterUp(const std::vector<AdapterInfo>& adapters);
bool AnyVpnAdapterUp();

// True when `name` contains "tun" followed by at least one digit, letter case counting.
bool IsTunAdapterName(const std::string& name);

using AdapterRemover = std::function<bool(const AdapterInfo& adapter)>;

// Removes every adapter with a tun name, whatever its status, in list order. Stops at the first
// adapter that cannot be removed, puts its guid into `failedGuid` and returns false; adapters
// removed before it stay removed.
bool RemoveTunAdapters(const std::vector<AdapterInfo>& adapters, const AdapterRemover& remove,
                       std::string* failedGuid);
bool RemoveTunAdapters(std::string* failedGuid);

// The channel form: a list of maps with "guid", "name" (texts) and "status" (32-bit integer).
engine::EncodableValue AdaptersToList(const std::vector<AdapterInfo>& adapters);

}  // namespace ifacemon

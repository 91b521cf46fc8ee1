/*
 * Picks adapters by name: it looks for VPN-like ones that are up, removes those with a numbered
 * tun name, and packs a list for the channel. The overloads without a list pass ListAdapters, and
 * for removal RemoveTunAdapter, to the ones that take them as arguments, so the choices themselves
 * need no system call.
 */
#include "adapters.h"

#include <cctype>
#include <regex>

namespace ifacemon {

bool AnyVpnAdapterUp(const std::vector<AdapterInfo>& adapters) {
    for (const AdapterInfo& adapter : adapters) {
        if (adapter.status != kOperStatusUp) continue;
        std::string lower = adapter.name;
        // Byte by byte: only ASCII letters change, multi-byte UTF-8 stays as it is.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Matches anywhere in the name: "MyTunnel" becomes "mytunnel" and counts through "tun".
        for (const char* marker : {"tun", "tap", "vpn", "wireguard"}) {
            if (lower.find(marker) != std::string::npos) return true;
        }
    }
    return false;
}

bool AnyVpnAdapterUp() {
    return AnyVpnAdapterUp(ListAdapters());
}

bool IsTunAdapterName(const std::string& name) {
    // Static, so the pattern is compiled once, on the first call. The search is not anchored:
    // "tun0" and "mytun12" match, "tun" and "Tun0" do not.
    static const std::regex tunName("tun\\d+", std::regex::ECMAScript);
    return std::regex_search(name, tunName);
}

bool RemoveTunAdapters(const std::vector<AdapterInfo>& adapters, const AdapterRemover& remove,
                       std::string* failedGuid) {
    for (const AdapterInfo& adapter : adapters) {
        if (!IsTunAdapterName(adapter.name)) continue;
        if (!remove(adapter)) {
            // Written only on failure and only if the caller passed a pointer; after success it
            // keeps its old content.
            if (failedGuid) *failedGuid = adapter.guid;
            return false;
        }
    }
    return true;
}

bool RemoveTunAdapters(std::string* failedGuid) {
    return RemoveTunAdapters(ListAdapters(), RemoveTunAdapter, failedGuid);
}

engine::EncodableValue AdaptersToList(const std::vector<AdapterInfo>& adapters) {
    engine::EncodableList list;
    list.reserve(adapters.size());
    for (const AdapterInfo& adapter : adapters) {
        list.emplace_back(engine::EncodableMap{
            {engine::EncodableValue("guid"), engine::EncodableValue(adapter.guid)},
            {engine::EncodableValue("name"), engine::EncodableValue(adapter.name)},
            {engine::EncodableValue("status"), engine::EncodableValue(adapter.status)},
        });
    }
    return engine::EncodableValue(std::move(list));
}

}  // namespace ifacemon

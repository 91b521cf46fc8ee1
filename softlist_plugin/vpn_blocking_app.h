#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app_info.h"

namespace softlist {

// Executable names of VPN clients that conflict with the tunnel, compared after lower-casing.
// The app's own core is "xray.exe" too, so a core left running by an earlier start counts.
extern const std::array<std::string_view, 12> kConflictingClients;

// Parents that only start a client for the user (shell, command prompts, service host); a
// client they started is reported itself, one started by another program through that program.
extern const std::array<std::string_view, 4> kLaunchers;

// One process of a snapshot.
struct ProcessEntry {
    uint32_t pid = 0;
    uint32_t parentPid = 0;  // 0: none
    NativeString exeName;    // the executable's file name as the snapshot gives it
};

// Where the search gets its facts; the default is the running system.
struct ProcessSource {
    // Every process, in the system's order; false when no snapshot can be taken.
    std::function<bool(std::vector<ProcessEntry>* processes)> snapshot;
    // Full path of a process's executable; empty for id 0 or when it cannot be read.
    std::function<NativeString(uint32_t pid)> imagePath;
    // Description and icon of an executable.
    std::function<AppInfo(const NativeString& path)> describe;

    static ProcessSource System();
};

// Finds the first process of the snapshot that is a conflicting client and reports it, or the
// program that started it. False when none runs or none can be located.
bool FindVpnBlockingApp(const ProcessSource& source, AppInfo* app);
bool FindVpnBlockingApp(AppInfo* app);

// Platform parts of ProcessSource::System().
bool TakeProcessSnapshot(std::vector<ProcessEntry>* processes);
NativeString GetProcessImagePath(uint32_t pid);

}  // namespace softlist

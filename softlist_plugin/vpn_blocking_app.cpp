/*
 * Searches a process snapshot for a client on the conflict list and describes the program to
 * report for it. The facts come through the functions of a ProcessSource, so the same search runs
 * on the live system or on supplied processes. Only the process names are lower-cased, so entries
 * of both lists must be written in lower case.
 */
#include "vpn_blocking_app.h"

#include <algorithm>

namespace softlist {
namespace {

// The size test has to come first: std::equal gets no end for lowerName and would read past a
// shorter one.
template <size_t N>
bool IsOneOf(const NativeString& lowerName, const std::array<std::string_view, N>& names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view name) {
        // The lists are ASCII, so widening unit by unit gives the same text.
        return lowerName.size() == name.size() &&
               std::equal(name.begin(), name.end(), lowerName.begin(),
                          [](char a, NativeString::value_type b) {
                              return static_cast<NativeString::value_type>(a) == b;
                          });
    });
}

}  // namespace

// The length is part of the type, so a new entry also needs the new count here and in the header.
const std::array<std::string_view, 12> kConflictingClients = {
    "wireguard.exe",  "openvpn.exe", "wintun.exe",     "outline.exe",
    "v2ray.exe",      "xray.exe",    "sing-box.exe",   "openconnect.exe",
    "expressvpn.exe", "nordvpn.exe", "windscribe.exe", "amneziavpn.exe",
};

const std::array<std::string_view, 4> kLaunchers = {"explorer.exe", "cmd.exe", "services.exe",
                                                    "powershell.exe"};

ProcessSource ProcessSource::System() {
    return ProcessSource{TakeProcessSnapshot, GetProcessImagePath, DescribeExecutable};
}

bool FindVpnBlockingApp(const ProcessSource& source, AppInfo* app) {
    std::vector<ProcessEntry> processes;
    if (!source.snapshot(&processes)) return false;
    for (const ProcessEntry& process : processes) {
        // Snapshot order decides; the list's order does not rank the clients.
        if (!IsOneOf(ToLowerText(process.exeName), kConflictingClients)) continue;

        const NativeString ownPath = source.imagePath(process.pid);
        const NativeString parentPath = source.imagePath(process.parentPid);
        // With openvpn.exe started by explorer.exe its own path is reported; started by another
        // program, that program's path is, even when the client's own path could not be read.
        NativeString reported = ownPath;
        if (!parentPath.empty() && !IsOneOf(ToLowerText(FileNamePart(parentPath)), kLaunchers))
            reported = parentPath;
        // Neither path is usable, so a later matching process may still be reported; `app` stays
        // untouched until one is.
        if (reported.empty()) continue;

        *app = source.describe(reported);
        return true;
    }
    return false;
}

bool FindVpnBlockingApp(AppInfo* app) {
    return FindVpnBlockingApp(ProcessSource::System(), app);
}

}  // namespace softlist

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app_info.h"
#include "desktop_entries_linux.h"
#include "vpn_blocking_app.h"

namespace softlist {
namespace {

// Ids of the running processes, in ascending order (the kernel's creation order, mostly).
std::vector<uint32_t> ListPids() {
    std::vector<uint32_t> pids;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const std::string name = entry->d_name;
            if (name.empty() || !std::all_of(name.begin(), name.end(),
                                             [](unsigned char c) { return std::isdigit(c) != 0; }))
                continue;
            pids.push_back(static_cast<uint32_t>(std::strtoul(name.c_str(), nullptr, 10)));
        }
        ::closedir(proc);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// The executable of a process; empty for kernel threads and processes we may not inspect.
std::string ExecutableOf(uint32_t pid) {
    char buffer[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof(buffer));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer)) return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

// The command name and parent id from /proc/<pid>/stat; false when the process has gone.
bool ReadStat(uint32_t pid, std::string* command, uint32_t* parentPid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) return false;
    // "pid (command) state ppid ...": the command may itself hold spaces and parentheses.
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    *command = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    if (!(rest >> state >> parent)) return false;
    *parentPid = parent > 0 ? static_cast<uint32_t>(parent) : 0;
    return true;
}

AppInfo Describe(const DesktopEntries& desktop, const std::string& path) {
    AppInfo app;
    app.path = path;
    app.exe = FileNamePart(path);
    DesktopApp entry;
    if (desktop.find(path, &entry)) {
        app.name = entry.name;
        app.icon = Base64Encode(entry.iconPng);
    }
    if (app.name.empty()) app.name = app.exe;
    return app;
}

}  // namespace

void StartPlatformServices() {}

void StopPlatformServices() {}

std::string ToUtf8(const NativeString& text) {
    return text;
}

NativeString ToLowerText(const NativeString& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

AppInfo DescribeExecutable(const NativeString& path) {
    return Describe(DesktopEntries::Load(), path);
}

std::map<NativeString, AppInfo> CollectRunningApps() {
    std::map<NativeString, AppInfo> apps;
    const DesktopEntries desktop = DesktopEntries::Load();
    for (uint32_t pid : ListPids()) {
        const std::string path = ExecutableOf(pid);
        if (path.empty()) continue;
        if (apps.find(path) == apps.end()) apps.emplace(path, Describe(desktop, path));
    }
    return apps;
}

NativeString ChooseExecutableFile() {
    // No file dialog here: the stand-in answers "nothing picked" unless the environment names
    // the file to pick (tests and scripted runs).
    const char* picked = std::getenv("RUVADID_PICKED_EXECUTABLE");
    return picked ? std::string(picked) : std::string();
}

bool TakeProcessSnapshot(std::vector<ProcessEntry>* processes) {
    const std::vector<uint32_t> pids = ListPids();
    if (pids.empty()) return false;
    for (uint32_t pid : pids) {
        std::string command;
        uint32_t parentPid = 0;
        if (!ReadStat(pid, &command, &parentPid)) continue;
        // The kernel truncates the command name; the executable's own name is exact when we
        // may read it.
        const std::string executable = ExecutableOf(pid);
        const std::string exeName = executable.empty() ? command : FileNamePart(executable);
        // Init adopts orphans: a process whose parent has ended shows init as its parent, and
        // init is the service manager besides. Either way the process stands for itself.
        if (parentPid == 1) parentPid = 0;
        processes->push_back({pid, parentPid, exeName});
    }
    return true;
}

NativeString GetProcessImagePath(uint32_t pid) {
    if (pid == 0) return std::string();
    return ExecutableOf(pid);
}

}  // namespace softlist

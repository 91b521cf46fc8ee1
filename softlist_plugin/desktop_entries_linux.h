#pragma once

#include <string>
#include <vector>

namespace softlist {

// What the desktop says about an application: its name and, where the icon theme has one as
// PNG, its icon.
struct DesktopApp {
    std::string name;
    std::vector<uint8_t> iconPng;  // empty: no PNG icon
};

// The application entries (*.desktop) of the XDG data folders, read once per inspector call.
class DesktopEntries {
public:
    // Reads $XDG_DATA_HOME and $XDG_DATA_DIRS (or their defaults), the first folder first.
    static DesktopEntries Load();

    // The first entry whose program is `path`: an absolute Exec/TryExec naming it (through
    // links too), or a bare one found as it on $PATH or equal to its file name. False when
    // none is.
    bool find(const std::string& path, DesktopApp* app) const;

private:
    struct Entry {
        std::string program;   // first word of TryExec, else of Exec
        std::string resolved;  // the program's real path, when it can be found
        std::string name;
        std::string icon;
    };

    std::vector<uint8_t> loadIcon(const std::string& icon) const;

    std::vector<std::string> m_dataDirs;
    std::vector<Entry> m_entries;
};

}  // namespace softlist

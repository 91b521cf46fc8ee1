/*
 * Reads the desktop entry files of the XDG data directories and uses them to give an executable's
 * path a display name and a PNG icon. Loading scans each directory's applications folder once and
 * keeps every usable entry with its program as written and as resolved to a real path. A lookup
 * then walks these entries in load order and reads the icon from disk only for the match. Because
 * the first match wins, the order of the data directories decides which entry describes a program.
 * The loaded object is a snapshot: files added later need a new load.
 */
#include "desktop_entries_linux.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace softlist {
namespace {

// Empty parts are dropped, so "/a::/b" gives two folders and an empty list gives none.
std::vector<std::string> SplitPath(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream stream(list);
    std::string part;
    while (std::getline(stream, part, ':')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Follows symbolic links to the final file; empty when the path does not exist or cannot be
// resolved.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// A program named without a folder, as the shell would find it on $PATH.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (const std::string& dir : SplitPath(path ? path : "")) {
        const std::string candidate = dir + "/" + program;
        // The first executable candidate ends the search. Its links are resolved because running
        // processes report the real file, not the link that started them.
        if (::access(candidate.c_str(), X_OK) == 0) return RealPath(candidate);
    }
    return std::string();
}

// The first word of an Exec line, with the quoting the desktop entry format allows.
std::string FirstWord(const std::string& line) {
    std::string word;
    size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos) return word;
    // A quoted word may hold spaces: "/opt/My App/run" followed by %U gives /opt/My App/run.
    // Inside the quotes a backslash is dropped and the character after it is taken literally, so
    // an escaped quote does not end the word.
    if (line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            word.push_back(line[i]);
        }
        return word;
    }
    const size_t end = line.find(' ', i);
    return line.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

std::vector<std::string> DesktopFilesIn(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* handle = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(handle)) {
            const std::string name = entry->d_name;
            // The suffix has eight characters, so the size check also rejects a file named just
            // ".desktop".
            if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
                files.push_back(dir + "/" + name);
        }
        ::closedir(handle);
    }
    std::sort(files.begin(), files.end());  // readdir's order is the file system's whim
    return files;
}

std::vector<uint8_t> ReadPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // Files are judged by the eight-byte PNG signature, not by their extension. Anything else
    // counts as no icon, so callers never receive another image format.
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof(kSignature) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return {};
    return bytes;
}

}  // namespace

DesktopEntries DesktopEntries::Load() {
    DesktopEntries entries;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The user's own directory goes in first, so its entries and icons take precedence over the
    // system's. An unset or empty XDG_DATA_HOME falls back to the folder under HOME; without
    // either, only the system directories are searched.
    if (dataHome && *dataHome) {
        entries.m_dataDirs.push_back(dataHome);
    } else if (home && *home) {
        entries.m_dataDirs.push_back(std::string(home) + "/.local/share");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    for (const std::string& dir :
         SplitPath(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share"))
        entries.m_dataDirs.push_back(dir);

    for (const std::string& dir : entries.m_dataDirs) {
        for (const std::string& file : DesktopFilesIn(dir + "/applications")) {
            std::ifstream stream(file);
            std::string line;
            bool inMainGroup = false;
            bool application = false;
            bool hidden = false;
            std::string exec;
            std::string tryExec;
            Entry entry;
            while (std::getline(stream, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty() && line[0] == '[') {
                    // Other groups, such as the desktop actions, have Name and Exec keys of their
                    // own that must not overwrite the main ones.
                    inMainGroup = line == "[Desktop Entry]";
                    continue;
                }
                const size_t equals = line.find('=');
                if (!inMainGroup || equals == std::string::npos) continue;
                std::string key = line.substr(0, equals);
                // For a key of spaces alone the search returns npos, and npos + 1 wraps to 0, so
                // the whole key is erased.
                key.erase(key.find_last_not_of(' ') + 1);
                std::string value = line.substr(equals + 1);
                // Together with the key's trimming this reads "Name = Editor" as the key "Name"
                // and the value "Editor". A value of spaces alone becomes empty.
                value.erase(0, value.find_first_not_of(' '));
                // Localised keys (Name[de]) are other keys: only the plain ones count.
                if (key == "Type")
                    application = value == "Application";
                else if (key == "Hidden")
                    hidden = value == "true";
                else if (key == "Name")
                    entry.name = value;
                else if (key == "Icon")
                    entry.icon = value;
                else if (key == "Exec")
                    exec = value;
                else if (key == "TryExec")
                    tryExec = value;
            }
            // TryExec names the program itself, while Exec is a command line with arguments, so
            // TryExec is preferred when present.
            entry.program = FirstWord(tryExec.empty() ? exec : tryExec);
            if (!application || hidden || entry.program.empty()) continue;
            // Only a bare name is searched on PATH. An entry whose program cannot be resolved is
            // kept, since it can still match by its written form.
            entry.resolved = entry.program.find('/') != std::string::npos
                                 ? RealPath(entry.program)
                                 : FindOnPath(entry.program);
            entries.m_entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// Tries three matches per entry: the program as written, its resolved path, and, for a bare
// program name, the file name alone. The last lets an entry with "editor" match /opt/x/editor even
// if PATH leads elsewhere. False leaves `app` untouched.
bool DesktopEntries::find(const std::string& path, DesktopApp* app) const {
    const size_t slash = path.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const Entry& entry : m_entries) {
        const bool matches =
            entry.program == path || (!entry.resolved.empty() && entry.resolved == path) ||
            (entry.program.find('/') == std::string::npos && entry.program == fileName);
        if (!matches) continue;
        app->name = entry.name;
        // May be empty although the entry matched; the search still stops here and does not try
        // later entries for an icon.
        app->iconPng = loadIcon(entry.icon);
        return true;
    }
    return false;
}

// An absolute icon path is read directly, with no fallback to the theme. A plain name is looked up
// in the hicolor theme of every data directory and then in the pixmaps folders.
std::vector<uint8_t> DesktopEntries::loadIcon(const std::string& icon) const {
    if (icon.empty()) return {};
    if (icon[0] == '/') return ReadPng(icon);
    // The fallback theme holds every application's icons; the size Windows shows as "large"
    // first, then the nearest others.
    static const char* const kSizes[] = {"32x32",   "48x48", "64x64", "128x128",
                                         "256x256", "24x24", "22x22", "16x16"};
    // Directories form the outer loop, so a 16x16 icon in an earlier directory beats a 32x32 one
    // in a later directory.
    for (const std::string& dir : m_dataDirs) {
        for (const char* size : kSizes) {
            std::vector<uint8_t> png =
                ReadPng(dir + "/icons/hicolor/" + size + "/apps/" + icon + ".png");
            if (!png.empty()) return png;
        }
    }
    // Reached only when no theme folder had the icon, so a pixmap never hides a themed one.
    for (const std::string& dir : m_dataDirs) {
        std::vector<uint8_t> png = ReadPng(dir + "/pixmaps/" + icon + ".png");
        if (!png.empty()) return png;
    }
    return {};
}

}  // namespace softlist

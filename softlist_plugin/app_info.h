#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace softlist {

// The system's own text: UTF-16 on Windows, UTF-8 (as the kernel stores names) elsewhere.
// Texts become UTF-8 only at the channel.
#ifdef _WIN32
using NativeString = std::wstring;
#else
using NativeString = std::string;
#endif

// One application, named by its executable.
struct AppInfo {
    NativeString path;  // full path of the executable; empty means none
    NativeString exe;   // the file-name part of `path`, letter case as in the path
    NativeString name;  // the executable's description, or `exe` when it has none
    NativeString icon;  // base64 text of a PNG image of its icon; empty when it has none
};

// The part of `path` after its last directory separator.
NativeString FileNamePart(const NativeString& path);

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
NativeString Base64Encode(const std::vector<uint8_t>& bytes);

// Channel form of a native text.
std::string ToUtf8(const NativeString& text);

// Lower-cases a text for comparing executable names.
NativeString ToLowerText(const NativeString& text);

// Fills an AppInfo for an executable: exe, description (or exe) and icon. One implementation
// per platform.
AppInfo DescribeExecutable(const NativeString& path);

// Every distinct running executable, keyed (and so ordered) by path, compared unit by unit.
// The first process with a given path wins. Empty when the processes cannot be listed.
std::map<NativeString, AppInfo> CollectRunningApps();

// Asks the user for an executable; an empty text means nothing was picked. One implementation
// per platform.
NativeString ChooseExecutableFile();

// The executable that `choose` gives, described; an empty path when nothing was picked.
AppInfo PickExecutable(const std::function<NativeString()>& choose = ChooseExecutableFile);

// Starts and stops what the inspector needs from the system for its lifetime (COM and GDI+ on
// Windows).
void StartPlatformServices();
void StopPlatformServices();

}  // namespace softlist

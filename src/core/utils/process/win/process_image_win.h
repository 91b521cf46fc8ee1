#pragma once

#include <string>

// Plain Win32 (no Qt), so it builds with mingw-w64 and runs under Wine.
namespace processimage {

// The full Win32 path of the program that process `pid` runs; empty when the process cannot
// be opened for a limited query (gone, or not ours to look at). `error` (optional) receives
// GetLastError of the failing call.
std::wstring imagePath(unsigned long pid, unsigned long* error = nullptr);

}  // namespace processimage

#pragma once

// The Windows steps of the application inspector, reachable by its tests.

// clang-format off
// winsock2.h before windows.h, and windows.h before the other system headers.
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <string>

#include "app_info.h"

namespace softlist {

// The file description of an executable's version resource (first translation); empty when
// the file has none.
std::wstring GetFileDescription(const std::wstring& path);

// The shell's default (large) icon of a file as base64 PNG; empty when the shell has none.
std::wstring GetFileIconBase64(const std::wstring& path);

// An icon rendered to PNG by GDI+, as base64; empty when rendering or encoding fails.
std::wstring IconToPngBase64(HICON icon);

// towlower on every UTF-16 unit.
std::wstring ToLowerWide(const std::wstring& text);

// UTF-16 to UTF-8; an empty text stays empty.
std::string WideToUtf8(const std::wstring& text);

// The common file-open dialog, limited to executables; empty when cancelled or failed.
std::wstring ChooseExecutableWithDialog();

}  // namespace softlist

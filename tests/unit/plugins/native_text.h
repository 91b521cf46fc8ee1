#pragma once

#include <string>

#include "app_info.h"

// An ASCII literal as the inspector's native text (UTF-16 on Windows).
inline softlist::NativeString N(const std::string& ascii) {
    return softlist::NativeString(ascii.begin(), ascii.end());
}

// A native text as UTF-8, for messages and comparisons.
inline std::string U(const softlist::NativeString& text) {
    return softlist::ToUtf8(text);
}

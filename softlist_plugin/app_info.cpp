/*
 * Holds the platform-neutral helpers for describing an application: cutting a file name from a
 * path, encoding bytes as base64, and picking an executable. The picker runs the chooser it is
 * given and passes the path on to the platform's own describing function. None of them keeps
 * state.
 */
#include "app_info.h"

namespace softlist {

NativeString FileNamePart(const NativeString& path) {
#ifdef _WIN32
    const size_t separator = path.find_last_of(L"\\/");
#else
    const size_t separator = path.find_last_of('/');
#endif
    return separator == NativeString::npos ? path : path.substr(separator + 1);
}

NativeString Base64Encode(const std::vector<uint8_t>& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    NativeString text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t group =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | uint32_t{bytes[i + 2]};
        text.push_back(kAlphabet[(group >> 18) & 0x3f]);
        text.push_back(kAlphabet[(group >> 12) & 0x3f]);
        text.push_back(kAlphabet[(group >> 6) & 0x3f]);
        text.push_back(kAlphabet[group & 0x3f]);
    }
    // Zero, one or two bytes remain. Two bytes 0x4d 0x61 form the group 0x4d6100, whose first
    // three sextets 19, 22 and 4 give "TWE", and one "=" completes it.
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        const uint32_t group =
            (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
        text.push_back(kAlphabet[(group >> 18) & 0x3f]);
        text.push_back(kAlphabet[(group >> 12) & 0x3f]);
        text.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3f] : '=');
        text.push_back('=');
    }
    return text;
}

AppInfo PickExecutable(const std::function<NativeString()>& choose) {
    const NativeString path = choose();
    // A cancelled choice skips the description, so all fields stay empty.
    if (path.empty()) return AppInfo{};
    return DescribeExecutable(path);
}

}  // namespace softlist

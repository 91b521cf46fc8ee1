/*
 * Collects the process's arguments as UTF-8 by letting Windows split the command line and
 * converting each piece.
 */
#include "entrypoint_arguments.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

std::string Utf8FromUtf16(const wchar_t* text, int length) {
    // WideCharToMultiByte fails on a zero length, so empty text is answered here.
    if (text == nullptr || length <= 0) return std::string();
    // The first call only measures. The given length excludes the terminator, so the size does
    // too: two ASCII letters give 2.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::vector<std::string> CollectEntrypointArguments() {
    std::vector<std::string> arguments;
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    // If the split fails, the caller gets an empty list, the same as for no arguments.
    if (argv == nullptr) return arguments;
    // argv[0] is the program path.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8FromUtf16(argv[i], static_cast<int>(wcslen(argv[i]))));
    ::LocalFree(argv);
    return arguments;
}

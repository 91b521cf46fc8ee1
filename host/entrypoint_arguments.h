#pragma once

#include <string>
#include <vector>

// The command-line arguments for the app logic: the program path skipped, every other argument
// in order as UTF-8, an empty argument as an empty text.
#ifdef _WIN32
// Splits the process's own command line (CommandLineToArgvW); argc/argv are not used.
std::vector<std::string> CollectEntrypointArguments();
// UTF-16 to UTF-8; an invalid unit becomes the replacement character.
std::string Utf8FromUtf16(const wchar_t* text, int length);
#else
std::vector<std::string> CollectEntrypointArguments(int argc, const char* const* argv);
#endif

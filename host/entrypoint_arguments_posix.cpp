#include "entrypoint_arguments.h"

std::vector<std::string> CollectEntrypointArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // argv[0] is the program path; the rest arrive from the shell already split and in UTF-8.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    return arguments;
}

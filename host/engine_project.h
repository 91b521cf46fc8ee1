#pragma once

#include <string>
#include <vector>

// Where the app logic and its resources lie, and what its entry point receives. The base folder
// is the relative "data", resolved beside the host executable.
struct EngineProject {
    std::string assetsPath;                        // "data" + separator + "assets"
    std::string appLibraryPath;                    // "data" + separator + the app logic library
    std::string entrypoint;                        // empty: the app logic's default entry point
    std::vector<std::string> entrypointArguments;  // UTF-8, program path excluded

    static EngineProject fromBaseFolder(const std::string& base,
                                        std::vector<std::string> arguments);
};

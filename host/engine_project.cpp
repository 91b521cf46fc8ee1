/*
 * Builds the project's paths from a base folder with the platform's separator and library name;
 * base "data" gives "data/libapp.so" outside Windows.
 */
#include "engine_project.h"

EngineProject EngineProject::fromBaseFolder(const std::string& base,
                                            std::vector<std::string> arguments) {
#ifdef _WIN32
    const char separator = '\\';
    const char* library = "app.dll";
#else
    const char separator = '/';
    const char* library = "libapp.so";
#endif
    // The entrypoint field is not set below, so it stays empty.
    EngineProject project;
    project.assetsPath = base + separator + "assets";
    project.appLibraryPath = base + separator + library;
    project.entrypointArguments = std::move(arguments);
    return project;
}

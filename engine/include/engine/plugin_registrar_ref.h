#pragma once

/* The C boundary between the host and plug-in libraries. Usable from C and C++. */

#if defined(_WIN32)
/* A plug-in library defines ENGINE_PLUGIN_IMPL while it builds; users of its header import. */
#if defined(ENGINE_PLUGIN_IMPL)
#define ENGINE_PLUGIN_EXPORT __declspec(dllexport)
#else
#define ENGINE_PLUGIN_EXPORT __declspec(dllimport)
#endif
#else
#define ENGINE_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

/* Opaque handle; behind it is an engine::PluginRegistrar. */
typedef struct EnginePluginRegistrar* EnginePluginRegistrarRef;

#ifdef __cplusplus
#include "engine/plugin_registrar.h"

namespace engine {

inline EnginePluginRegistrarRef ToRegistrarRef(PluginRegistrar* registrar) {
    return reinterpret_cast<EnginePluginRegistrarRef>(registrar);
}

inline PluginRegistrar* FromRegistrarRef(EnginePluginRegistrarRef ref) {
    return reinterpret_cast<PluginRegistrar*>(ref);
}

}  // namespace engine
#endif

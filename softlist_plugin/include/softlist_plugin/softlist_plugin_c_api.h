#pragma once

#include "engine/plugin_registrar_ref.h"

#ifdef __cplusplus
extern "C" {
#endif

// Called once by the host with the registrar handed out under the name "SoftlistPluginCApi".
ENGINE_PLUGIN_EXPORT void SoftlistPluginCApiRegisterWithRegistrar(
    EnginePluginRegistrarRef registrar);

#ifdef __cplusplus
}  // extern "C"
#endif

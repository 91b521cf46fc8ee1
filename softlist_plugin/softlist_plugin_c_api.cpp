/*
 * Unwraps the host's C registrar handle and passes it to the C++ plug-in's registration.
 */
#include "softlist_plugin/softlist_plugin_c_api.h"

#include "softlist_plugin.h"

void SoftlistPluginCApiRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    softlist::SoftlistPlugin::RegisterWithRegistrar(engine::FromRegistrarRef(registrar));
}

/*
 * Offers the plug-in's registration as a free function, converting the host's registrar reference
 * to the C++ registrar first.
 */
#include "ifacemon_plugin/ifacemon_plugin_c_api.h"

#include "ifacemon_plugin.h"

void IfacemonPluginCApiRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    ifacemon::IfacemonPlugin::RegisterWithRegistrar(engine::FromRegistrarRef(registrar));
}

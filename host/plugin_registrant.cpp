#include "plugin_registrant.h"

#include "corebridge_plugin.h"
#include "engine/plugin_registrar_ref.h"
#include "engine/plugin_registry_impl.h"
#include "ifacemon_plugin/ifacemon_plugin_c_api.h"
#include "softlist_plugin/softlist_plugin_c_api.h"

void RegisterAllPlugins(engine::PluginRegistry* registry) {
    // Window frame, connectivity, region, file dialogs and Firebase are served by Qt and the app
    // logic itself, so they need no registrar of their own here.
    SoftlistPluginCApiRegisterWithRegistrar(
        engine::ToRegistrarRef(registry->GetRegistrarForPlugin("SoftlistPluginCApi")));
    IfacemonPluginCApiRegisterWithRegistrar(
        engine::ToRegistrarRef(registry->GetRegistrarForPlugin("IfacemonPluginCApi")));
    CoreBridgePluginCApiRegisterWithRegistrar(
        engine::ToRegistrarRef(registry->GetRegistrarForPlugin("CoreBridgePluginCApi")));
    // The error reporter's registrar is requested; nothing registers with it.
    registry->GetRegistrarForPlugin("ErrorReporterPlugin");
}

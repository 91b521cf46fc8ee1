#include "ifacemon_plugin.h"

#include "engine/method_channel.h"

namespace ifacemon {

void IfacemonPlugin::RegisterWithRegistrar(engine::PluginRegistrar* registrar) {
    engine::MethodChannel channel(registrar->messenger(), "ifacewatch");
    auto plugin = std::make_unique<IfacemonPlugin>();
    // The registrar owns the plug-in for as long as the handler can be called.
    channel.SetMethodCallHandler(
        [plugin = plugin.get()](const engine::MethodCall& call,
                                std::unique_ptr<engine::MethodResult> result) {
            plugin->HandleMethodCall(call, std::move(result));
        });
    registrar->AddPlugin(std::move(plugin));
}

IfacemonPlugin::IfacemonPlugin() = default;

IfacemonPlugin::~IfacemonPlugin() = default;

void IfacemonPlugin::HandleMethodCall(const engine::MethodCall& /*call*/,
                                      std::unique_ptr<engine::MethodResult> result) {
    // "getNetworkAdapters", "isVpnActive" and "removeTunInterfaces" are not answered yet.
    result->NotImplemented();
}

}  // namespace ifacemon

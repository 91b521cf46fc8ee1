#include "softlist_plugin.h"

#include "engine/method_channel.h"

namespace softlist {

void SoftlistPlugin::RegisterWithRegistrar(engine::PluginRegistrar* registrar) {
    engine::MethodChannel channel(registrar->messenger(), "softlist");
    auto plugin = std::make_unique<SoftlistPlugin>();
    // The registrar owns the plug-in for as long as the handler can be called.
    channel.SetMethodCallHandler(
        [plugin = plugin.get()](const engine::MethodCall& call,
                                std::unique_ptr<engine::MethodResult> result) {
            plugin->HandleMethodCall(call, std::move(result));
        });
    registrar->AddPlugin(std::move(plugin));
}

SoftlistPlugin::SoftlistPlugin() = default;

SoftlistPlugin::~SoftlistPlugin() = default;

void SoftlistPlugin::HandleMethodCall(const engine::MethodCall& /*call*/,
                                      std::unique_ptr<engine::MethodResult> result) {
    // "getPlatformApps", "getPickedFileData" and "getVpnBlockingAppName" are not answered yet.
    result->NotImplemented();
}

}  // namespace softlist

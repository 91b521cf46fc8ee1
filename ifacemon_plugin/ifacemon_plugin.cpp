/*
 * Answers three requests that arrive by name over a method channel: list the adapters, tell
 * whether a VPN adapter is up, and remove the tun adapters. Registration binds a handler to the
 * channel and then hands the plug-in object to the registrar. Each call goes to a function from
 * adapters.h, and its outcome returns as a success, an error or "not implemented".
 */
#include "ifacemon_plugin.h"

#include <string>

#include "adapters.h"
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
    // Moving the unique_ptr does not move the object, so the raw pointer captured by the handler
    // above stays valid.
    registrar->AddPlugin(std::move(plugin));
}

IfacemonPlugin::IfacemonPlugin() = default;

IfacemonPlugin::~IfacemonPlugin() = default;

void IfacemonPlugin::HandleMethodCall(const engine::MethodCall& call,
                                      std::unique_ptr<engine::MethodResult> result) {
    // Every method lists the adapters afresh; arguments are ignored.
    const std::string& method = call.method_name();
    if (method == "getNetworkAdapters") {
        result->Success(AdaptersToList(ListAdapters()));
    } else if (method == "isVpnActive") {
        result->Success(engine::EncodableValue(AnyVpnAdapterUp()));
    } else if (method == "removeTunInterfaces") {
        std::string failedGuid;
        if (RemoveTunAdapters(&failedGuid)) {
            result->Success();
        } else {
            result->Error("remove_failed", "Failed to remove network adapter: " + failedGuid);
        }
    } else {
        result->NotImplemented();
    }
}

}  // namespace ifacemon

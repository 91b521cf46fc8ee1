/*
 * Answers the method channel "softlist" by turning what the platform code finds about applications
 * into channel values. Registration ties one plug-in object to the channel; each call is then
 * matched by its method name, worked out in place and answered through its own result object. The
 * reply builders keep nothing between calls, so they share no state and need no order.
 */
#include "softlist_plugin.h"

#include <string>

#include "app_info.h"
#include "engine/method_channel.h"
#include "vpn_blocking_app.h"

namespace softlist {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;

EncodableValue Text(const NativeString& text) {
    return EncodableValue(ToUtf8(text));
}

// The path is only the key of the collection and is not sent; the caller gets app.exe as the
// identifier. With nothing collected the reply is an empty list, not an empty value.
EncodableValue RunningAppsReply() {
    engine::EncodableList list;
    for (const auto& [path, app] : CollectRunningApps()) {
        list.emplace_back(EncodableMap{
            {EncodableValue("app_identifier"), Text(app.exe)},
            {EncodableValue("name"), Text(app.name)},
            {EncodableValue("icon"), Text(app.icon)},
        });
    }
    return EncodableValue(std::move(list));
}

EncodableValue PickedFileReply() {
    const AppInfo app = PickExecutable();
    // Without a path there is no file to report, and the caller gets an empty value instead of a
    // map of empty texts.
    if (app.path.empty()) return EncodableValue();
    return EncodableValue(EncodableMap{
        {EncodableValue("path"), Text(app.path)},
        {EncodableValue("app_identifier"), Text(app.exe)},
        {EncodableValue("name"), Text(app.name)},
        {EncodableValue("icon"), Text(app.icon)},
    });
}

EncodableValue VpnBlockingAppReply() {
    AppInfo app;
    if (!FindVpnBlockingApp(&app)) return EncodableValue();
    // The executable goes under "exe" here, while the other two replies call it "app_identifier".
    return EncodableValue(EncodableMap{
        {EncodableValue("exe"), Text(app.exe)},
        {EncodableValue("name"), Text(app.name)},
        {EncodableValue("icon"), Text(app.icon)},
    });
}

}  // namespace

void SoftlistPlugin::RegisterWithRegistrar(engine::PluginRegistrar* registrar) {
    engine::MethodChannel channel(registrar->messenger(), "softlist");
    auto plugin = std::make_unique<SoftlistPlugin>();
    // The registrar owns the plug-in for as long as the handler can be called.
    channel.SetMethodCallHandler(
        [plugin = plugin.get()](const engine::MethodCall& call,
                                std::unique_ptr<engine::MethodResult> result) {
            plugin->HandleMethodCall(call, std::move(result));
        });
    // The handler's raw pointer was taken before this move and stays good, since only the
    // ownership changes hands and the object keeps its address.
    registrar->AddPlugin(std::move(plugin));
}

// Paired with the destructor; as the class cannot be copied, one start is never followed by two
// stops.
SoftlistPlugin::SoftlistPlugin() {
    StartPlatformServices();
}

SoftlistPlugin::~SoftlistPlugin() {
    StopPlatformServices();
}

void SoftlistPlugin::HandleMethodCall(const engine::MethodCall& call,
                                      std::unique_ptr<engine::MethodResult> result) {
    // Arguments are ignored; no method answers with an error: what cannot be read is left out
    // or answered as nothing.
    const std::string& method = call.method_name();
    if (method == "getPlatformApps") {
        result->Success(RunningAppsReply());
    } else if (method == "getPickedFileData") {
        result->Success(PickedFileReply());
    } else if (method == "getVpnBlockingAppName") {
        result->Success(VpnBlockingAppReply());
    } else {
        result->NotImplemented();
    }
}

}  // namespace softlist

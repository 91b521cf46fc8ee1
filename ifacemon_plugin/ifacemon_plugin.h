#pragma once

#include <memory>

#include "engine/method_call.h"
#include "engine/method_result.h"
#include "engine/plugin_registrar.h"

namespace ifacemon {

// Network-adapter inspector: answers the channel "ifacewatch".
class IfacemonPlugin : public engine::Plugin {
public:
    static void RegisterWithRegistrar(engine::PluginRegistrar* registrar);

    IfacemonPlugin();
    ~IfacemonPlugin() override;
    IfacemonPlugin(const IfacemonPlugin&) = delete;
    IfacemonPlugin& operator=(const IfacemonPlugin&) = delete;

    // Answers every call exactly once before returning.
    void HandleMethodCall(const engine::MethodCall& call,
                          std::unique_ptr<engine::MethodResult> result);
};

}  // namespace ifacemon

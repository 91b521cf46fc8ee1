#pragma once

#include <memory>

#include "engine/method_call.h"
#include "engine/method_result.h"
#include "engine/plugin_registrar.h"

namespace softlist {

// Application inspector: answers the channel "softlist".
class SoftlistPlugin : public engine::Plugin {
public:
    static void RegisterWithRegistrar(engine::PluginRegistrar* registrar);

    SoftlistPlugin();
    ~SoftlistPlugin() override;
    SoftlistPlugin(const SoftlistPlugin&) = delete;
    SoftlistPlugin& operator=(const SoftlistPlugin&) = delete;

    // Answers every call exactly once before returning.
    void HandleMethodCall(const engine::MethodCall& call,
                          std::unique_ptr<engine::MethodResult> result);
};

}  // namespace softlist

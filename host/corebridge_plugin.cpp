/*
 * Adds a plug-in with no behaviour of its own to the given registrar, which takes ownership.
 */
#include "corebridge_plugin.h"

#include <memory>

namespace {
class CoreBridgePlugin : public engine::Plugin {};
}  // namespace

extern "C" void CoreBridgePluginCApiRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    engine::FromRegistrarRef(registrar)->AddPlugin(std::make_unique<CoreBridgePlugin>());
}

#pragma once

#include "engine/plugin_registrar_ref.h"

// The tunnel core package's native part. The app logic never calls what it registers; the host
// registers it in its place among the plug-ins.
extern "C" void CoreBridgePluginCApiRegisterWithRegistrar(EnginePluginRegistrarRef registrar);

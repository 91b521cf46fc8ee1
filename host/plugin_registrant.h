#pragma once

namespace engine {
class PluginRegistry;
}

// Registers every plug-in of the host with the engine's registry, in a fixed order.
void RegisterAllPlugins(engine::PluginRegistry* registry);

#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"

namespace engine {

// The registry of an in-process engine: one messenger shared by all plug-ins, one registrar
// per plug-in name (asking again for a name gives the same registrar). Plug-ins live until the
// registry is destroyed, and are destroyed in reverse order of registration while the
// messenger still exists.
class PluginRegistryImpl : public PluginRegistry {
public:
    PluginRegistryImpl();
    ~PluginRegistryImpl() override;
    PluginRegistryImpl(const PluginRegistryImpl&) = delete;
    PluginRegistryImpl& operator=(const PluginRegistryImpl&) = delete;

    BinaryMessengerImpl* messenger() { return &m_messenger; }

protected:
    PluginRegistrar* RegistrarForPlugin(const std::string& name) override;

private:
    // Declared first so that it outlives the registrars and their plug-ins.
    BinaryMessengerImpl m_messenger;
    std::vector<std::pair<std::string, std::unique_ptr<PluginRegistrar>>> m_registrars;
};

}  // namespace engine

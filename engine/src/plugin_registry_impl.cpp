/*
 * Keeps one registrar per plug-in name, created on first request; each owns the plug-ins added to
 * it and uses the registry's one messenger.
 */
#include "engine/plugin_registry_impl.h"

namespace engine {
namespace {

class PluginRegistrarImpl : public PluginRegistrar {
public:
    explicit PluginRegistrarImpl(BinaryMessenger* messenger) : m_messenger(messenger) {}

    // Removes plug-ins newest first, so one can still use those added before it while it is
    // destroyed.
    ~PluginRegistrarImpl() override {
        while (!m_plugins.empty()) m_plugins.pop_back();
    }

    BinaryMessenger* messenger() override { return m_messenger; }
    void AddPlugin(std::unique_ptr<Plugin> plugin) override {
        if (plugin) m_plugins.push_back(std::move(plugin));
    }

private:
    BinaryMessenger* m_messenger;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

}  // namespace

PluginRegistryImpl::PluginRegistryImpl() = default;

// This body runs before the members are destroyed, so the plug-ins go while m_messenger still
// exists.
PluginRegistryImpl::~PluginRegistryImpl() {
    while (!m_registrars.empty()) m_registrars.pop_back();
}

PluginRegistrar* PluginRegistryImpl::RegistrarForPlugin(const std::string& name) {
    for (const auto& [registered, registrar] : m_registrars) {
        if (registered == name) return registrar.get();
    }
    // The registrar sits behind a unique_ptr, so pointers handed out earlier stay valid when the
    // vector grows.
    m_registrars.emplace_back(name, std::make_unique<PluginRegistrarImpl>(&m_messenger));
    return m_registrars.back().second.get();
}

}  // namespace engine

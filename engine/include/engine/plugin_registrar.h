#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/binary_messenger.h"

namespace engine {

// Base of every plug-in object; the registrar owns plug-ins until the engine ends.
class Plugin {
public:
    virtual ~Plugin() = default;
};

// What a plug-in gets at registration: the messenger for its channels and a place to keep
// itself alive.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;

    virtual BinaryMessenger* messenger() = 0;
    virtual void AddPlugin(std::unique_ptr<Plugin> plugin) = 0;
};

// Hands out registrars by plug-in name and remembers every requested name in order, so the
// host's registration order can be checked.
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;

    PluginRegistrar* GetRegistrarForPlugin(const std::string& name) {
        m_requestedNames.push_back(name);
        return RegistrarForPlugin(name);
    }

    const std::vector<std::string>& requested_names() const { return m_requestedNames; }

protected:
    virtual PluginRegistrar* RegistrarForPlugin(const std::string& name) = 0;

private:
    std::vector<std::string> m_requestedNames;
};

}  // namespace engine

/*
 * Checks that the registry hands out one registrar per plug-in name, all on a shared messenger,
 * and that it owns the plug-ins added to them. TracingPlugin sets a message handler under its own
 * name when built; when destroyed it clears the handler and then logs the name, which makes the
 * order of teardown visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/plugin_registrar_ref.h"
#include "engine/plugin_registry_impl.h"

namespace {

class TracingPlugin : public engine::Plugin {
public:
    TracingPlugin(std::string name, engine::BinaryMessenger* messenger,
                  std::vector<std::string>* destroyed)
        : m_name(std::move(name)), m_messenger(messenger), m_destroyed(destroyed) {
        m_messenger->SetMessageHandler(m_name, [](const uint8_t*, size_t, engine::BinaryReply) {});
    }
    ~TracingPlugin() override {
        // Plug-ins may still use the messenger while they are torn down.
        m_messenger->SetMessageHandler(m_name, nullptr);
        m_destroyed->push_back(m_name);
    }

private:
    std::string m_name;
    engine::BinaryMessenger* m_messenger;
    // Not owned. The list must outlive the registry, since the destructor still writes to it.
    std::vector<std::string>* m_destroyed;
};

TEST(EngineRegistryTest, RecordsRequestedNamesInOrderAndSharesOneMessenger) {
    engine::PluginRegistryImpl registry;
    const std::vector<std::string> names = {"WindowFrame", "SoftlistPluginCApi",
                                            "IfacemonPluginCApi", "CrashReporter",
                                            "SoftlistPluginCApi"};
    std::vector<engine::PluginRegistrar*> registrars;
    for (const std::string& name : names) {
        registrars.push_back(registry.GetRegistrarForPlugin(name));
        ASSERT_NE(registrars.back(), nullptr);
        EXPECT_EQ(registrars.back()->messenger(), registry.messenger());
    }
    // The repeated name is recorded again, giving five entries, although the fifth request returns
    // the registrar made by the second.
    EXPECT_EQ(registry.requested_names(), names);
    EXPECT_EQ(registrars[1], registrars[4]);  // same name, same registrar
    EXPECT_NE(registrars[1], registrars[2]);

    // The C handle carries the registrar unchanged.
    EXPECT_EQ(engine::FromRegistrarRef(engine::ToRegistrarRef(registrars[2])), registrars[2]);
}

TEST(EngineRegistryTest, OwnsPluginsAndDestroysThemInReverseOrderBeforeTheMessenger) {
    // Declared outside the inner scope so that it is still there when the registry destroys the
    // plug-ins at the closing brace.
    std::vector<std::string> destroyed;
    {
        engine::PluginRegistryImpl registry;
        for (const char* name : {"first", "second", "third"}) {
            engine::PluginRegistrar* registrar = registry.GetRegistrarForPlugin(name);
            registrar->AddPlugin(
                std::make_unique<TracingPlugin>(name, registrar->messenger(), &destroyed));
        }
        EXPECT_TRUE(registry.messenger()->HasHandler("second"));
        EXPECT_TRUE(destroyed.empty());
    }
    // Reverse order lets a later plug-in rely on an earlier one until its own destructor has
    // finished.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "second", "first"}));
}

}  // namespace

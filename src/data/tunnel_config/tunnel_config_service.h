#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <optional>

#include "data/models/config_model.h"
#include "data/models/exception_models.h"
#include "data/models/server_model.h"
#include "data/tunnel_config/tunnel_config_builder.h"

class AppLogger;
class ConnectionLogBlocks;
class DnsStorage;
class ExceptionsRepository;
class HostResolver;
class ServerRepository;
class SubscriptionRepository;

// Builds the tunnel core's configuration for a server before each start of the core: the
// backend's text (or the cached one when the backend fails) completed with the core log, the
// user's DNS choice and the split-tunnel application rules. Owned by the connection state
// holder, which hands `currentConfig()` to the core bridge.
class TunnelConfigService : public TunnelConfigBuilder {
public:
    static inline const QString kCoreLogFileName = QStringLiteral("xray.log");

    TunnelConfigService(AppLogger& logger, ServerRepository& serverRepository,
                        SubscriptionRepository& subscriptionRepository,
                        ExceptionsRepository& exceptionsRepository, DnsStorage& dnsStorage,
                        ConnectionLogBlocks& logBlocks, HostResolver& resolver);

    // Sets currentConfig. Without a test configuration (an ordinary connect) the app's settings
    // are added and a connection block is opened in the core log; a test configuration is
    // passed through as received. A failure is logged and passed on; currentConfig then keeps
    // its previous text.
    // (Plain functions: the optional is made here, never while a coroutine call is awaited.)
    QCoro::Task<> setServerConfig(ServerModel server) {
        return buildServerConfig(std::move(server), std::nullopt);
    }
    QCoro::Task<> setServerConfig(ServerModel server, ConfigModel test) {
        return buildServerConfig(std::move(server), std::move(test));
    }
    QCoro::Task<> setServerConfig(ServerModel server, std::optional<ConfigModel> test) {
        return buildServerConfig(std::move(server), std::move(test));
    }
    // setServerConfig, answering currentConfig.
    QCoro::Task<QString> buildConfig(ServerModel server, std::optional<ConfigModel> test) override;
    // The backend's configuration text, else the server's cached one ("" when none). Never throws.
    QCoro::Task<QString> getServerConfig(ServerModel server, std::optional<ConfigModel> test);
    QCoro::Task<QString> getXrayCoreLogPath();
    QList<ExceptionModel> getExceptionList() const;

    bool toggleConfigLogging() override;
    bool isConfigLoggingEnabled() const { return m_isConfigLoggingEnabled; }
    // "FINAL CONFIG:" and the configuration with its credentials masked, while the switch is on.
    void writeConfigLog();

    QString currentConfig() const { return m_currentConfig; }

private:
    QCoro::Task<> buildServerConfig(ServerModel server, std::optional<ConfigModel> test);

    AppLogger& m_logger;
    ServerRepository& m_serverRepository;
    SubscriptionRepository& m_subscriptionRepository;
    ExceptionsRepository& m_exceptionsRepository;
    DnsStorage& m_dnsStorage;
    ConnectionLogBlocks& m_logBlocks;
    HostResolver& m_resolver;
    QString m_currentConfig;
    QString m_maskedConfig;  // m_currentConfig with its credentials masked, for the log
    bool m_isConfigLoggingEnabled = false;
};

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
// user's DNS choice and the split-tunnel application rules. It keeps no copy of what it built:
// the connection state holder keeps the answer (`VpnCubit::currentConfig`) and hands that to the
// core bridge.
class TunnelConfigService : public TunnelConfigBuilder {
public:
    static inline const QString kCoreLogFileName = QStringLiteral("xray.log");

    TunnelConfigService(AppLogger& logger, ServerRepository& serverRepository,
                        SubscriptionRepository& subscriptionRepository,
                        ExceptionsRepository& exceptionsRepository, DnsStorage& dnsStorage,
                        ConnectionLogBlocks& logBlocks, HostResolver& resolver);

    // Without a test configuration (an ordinary connect) the app's settings are added and a
    // connection block is opened in the core log; a test configuration is passed through as
    // received. A failure is logged and passed on.
    QCoro::Task<QString> buildConfig(ServerModel server, std::optional<ConfigModel> test) override;
    // The backend's configuration text, else the server's cached one ("" when none). Never throws.
    QCoro::Task<QString> getServerConfig(ServerModel server, std::optional<ConfigModel> test);
    QCoro::Task<QString> getXrayCoreLogPath();
    QList<ExceptionModel> getExceptionList() const;

    bool toggleConfigLogging() override;

private:
    // "FINAL CONFIG:" and the built configuration with its credentials masked, while the switch
    // is on.
    void writeConfigLog(const QString& maskedConfig);

    AppLogger& m_logger;
    ServerRepository& m_serverRepository;
    SubscriptionRepository& m_subscriptionRepository;
    ExceptionsRepository& m_exceptionsRepository;
    DnsStorage& m_dnsStorage;
    ConnectionLogBlocks& m_logBlocks;
    HostResolver& m_resolver;
    // The developer menu's switch, its only copy: the holder's toggle flips it here.
    bool m_isConfigLoggingEnabled = false;
};

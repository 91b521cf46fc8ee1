#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <optional>

#include "data/models/server_model.h"

class AppLogger;
class ServerApi;
class DeviceInfoStorage;
class SubscriptionServersDatabase;
class SelectedServerStorage;
class IconLoaderService;
class SubscriptionApi;
class ServersConfigDatabase;
class SpeedtestStorage;

// The account's servers, the user's selection and the tunnel configurations (from the backend,
// with a local cache for when it cannot be reached).
class ServerRepository {
public:
    static inline const QString kIsQuickConnectSelected = QStringLiteral("isQuickConnectSelected");
    // The most servers a list may have. Real lists have tens to a few hundred; at this size the
    // load, the sort and the search already take the window's time for a noticeable moment.
    static constexpr qsizetype kMaxServers = 10000;

    ServerRepository(AppLogger& logger, ServerApi& serverApi, DeviceInfoStorage& deviceInfo,
                     SubscriptionServersDatabase& serversDatabase,
                     SelectedServerStorage& selectedServerStorage, IconLoaderService& iconLoader,
                     SubscriptionApi& subscriptionApi, ServersConfigDatabase& configDatabase,
                     SpeedtestStorage& speedtestStorage);
    virtual ~ServerRepository() = default;
    ServerRepository(const ServerRepository&) = delete;
    ServerRepository& operator=(const ServerRepository&) = delete;

    // The account's servers with their flags and availability, stored for the user. A server
    // that cannot be converted is left out (and logged); the others are kept. A list of more
    // than kMaxServers fails and leaves the stored one as it was.
    QCoro::Task<QList<ServerModel>> getServers();
    QCoro::Task<QList<ServerModel>> getCachedServers();

    QCoro::Task<std::optional<ServerModel>> getLastSelectedServer();
    QCoro::Task<> saveLastSelectedServer(ServerModel server);
    QCoro::Task<> removeLastSelectedServer();

    // True when never set.
    QCoro::Task<bool> getIsQuickConnectSelected();
    QCoro::Task<> saveIsQuickConnectSelected(bool value);

    // The tunnel configuration of a location; a white-list server gets no test configuration.
    QCoro::Task<QString> getServerConfig(QString location, bool isWhiteList);
    // The cached configuration of a server; "" when nothing usable is cached. Never fails.
    QCoro::Task<QString> getCachedServerConfig(QString serverName);
    // Refreshes the configuration cache from the backend. Never fails.
    QCoro::Task<> getAllConfigs();

    // Whether a server of `serverType` can be used on an account whose plan is `accountType`.
    static bool isServerAvailable(PlanCallbackType serverType,
                                  std::optional<PlanCallbackType> accountType);

protected:
    // One server of the reply as the app shows it: the bundled flag and the availability that
    // follows from the plans.
    virtual QCoro::Task<ServerModel> convertServer(ServerModel server,
                                                   std::optional<PlanCallbackType> accountType);

private:
    AppLogger& m_logger;
    ServerApi& m_serverApi;
    DeviceInfoStorage& m_deviceInfo;
    SubscriptionServersDatabase& m_serversDatabase;
    SelectedServerStorage& m_selectedServerStorage;
    IconLoaderService& m_iconLoader;
    SubscriptionApi& m_subscriptionApi;
    ServersConfigDatabase& m_configDatabase;
    SpeedtestStorage& m_speedtestStorage;
    std::optional<ServerModel> m_selectedServer;
    std::optional<bool> m_quickConnectSelected;
};

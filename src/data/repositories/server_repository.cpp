/*
 * Loads the server list from the subscription reply, fits each server to the account's plan and
 * stores the result per user for getCachedServers. The selected server and the quick-connect
 * choice are held in memory in front of their storages, and a save updates memory first. Tunnel
 * configurations come from the backend through getServerConfig, or from a local cache that
 * getAllConfigs fills and getCachedServerConfig reads. List loading logs and rethrows its errors,
 * while the two cache methods log and swallow theirs.
 */
#include "data/repositories/server_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <stdexcept>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/icon_loader_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/models/subscription_info_model.h"

ServerRepository::ServerRepository(AppLogger& logger, ServerApi& serverApi,
                                   DeviceInfoStorage& deviceInfo,
                                   SubscriptionServersDatabase& serversDatabase,
                                   SelectedServerStorage& selectedServerStorage,
                                   IconLoaderService& iconLoader, SubscriptionApi& subscriptionApi,
                                   ServersConfigDatabase& configDatabase,
                                   SpeedtestStorage& speedtestStorage)
    : m_logger(logger),
      m_serverApi(serverApi),
      m_deviceInfo(deviceInfo),
      m_serversDatabase(serversDatabase),
      m_selectedServerStorage(selectedServerStorage),
      m_iconLoader(iconLoader),
      m_subscriptionApi(subscriptionApi),
      m_configDatabase(configDatabase),
      m_speedtestStorage(speedtestStorage) {}

// Plans are ranked: a legend account opens premium and legend servers, a premium account opens
// premium but not legend ones. An account without a plan passes nullopt, which equals neither
// value, so it gets only the servers of the default branch.
bool ServerRepository::isServerAvailable(PlanCallbackType serverType,
                                         std::optional<PlanCallbackType> accountType) {
    switch (serverType) {
        case PlanCallbackType::premium:
            return accountType == PlanCallbackType::premium ||
                   accountType == PlanCallbackType::legend;
        case PlanCallbackType::legend:
            return accountType == PlanCallbackType::legend;
        // Any other server type is open to every account, including one without a plan.
        default:
            return true;
    }
}

// Works on its own copy of the server, so the caller's list stays unchanged. An exception from the
// icon load leaves through the task, and getServers then skips this server.
QCoro::Task<ServerModel> ServerRepository::convertServer(
    ServerModel server, std::optional<PlanCallbackType> accountType) {
    // The backend's own availability is ignored: only the plans decide.
    server.icon = co_await m_iconLoader.loadIcon(server.icon);
    // Overwrites whatever the reply said, for instance a premium server on an account with no plan
    // becomes unavailable.
    server.isAvailable = isServerAvailable(server.type, accountType);
    co_return server;
}

QCoro::Task<QList<ServerModel>> ServerRepository::getServers() {
    try {
        // Read once and used for both the request and the save, so the list is stored under the
        // user it was fetched for even if the account changes meanwhile.
        const QString userId = co_await m_deviceInfo.getUserId();
        // The shared request: a subscription load at the same time sends no second one. Its
        // answer is used only here and does not touch the subscription cache.
        const SubscriptionInfoModel subscription =
            co_await m_subscriptionApi.getSubscriptionInfo(userId);
        // A reply without a server list counts as an empty one, which then replaces the stored
        // list.
        const QList<ServerModel> servers = subscription.servers.value_or(QList<ServerModel>());
        // Checked before any conversion or write: 10000 servers pass, 10001 throw and the stored
        // list stays.
        if (servers.size() > kMaxServers)
            throw AppException(QStringLiteral("The server list has %1 servers; at most %2 are "
                                              "accepted.")
                                   .arg(servers.size())
                                   .arg(kMaxServers));
        // Stays empty when the subscription has no plan, which closes premium and legend servers.
        std::optional<PlanCallbackType> accountType;
        if (subscription.plan) accountType = subscription.plan->type();

        QList<ServerModel> converted;
        for (const ServerModel& server : servers) {
            // One broken entry must not cost the user the rest of the list.
            QString failure;
            // The handler only records the text; the language forbids co_await inside a catch
            // block, so the loop goes on outside it. A converted server takes the continue and
            // never reaches the error log below.
            try {
                converted.append(co_await convertServer(server, accountType));
                continue;
            } catch (...) {
                failure = describeCurrentException();
            }
            m_logger.error(QStringLiteral("server_repository getServers error: server \"") +
                           server.name + QStringLiteral("\" skipped: ") + failure);
        }

        // Stores the converted servers, so the cache holds the loaded icon and the computed
        // availability, and getCachedServers needs no second conversion. A failed write fails the
        // whole load, since the outer catch rethrows.
        co_await m_serversDatabase.saveServers(userId, converted);
        co_return converted;
    } catch (...) {
        m_logger.error(QStringLiteral("server_repository getServers error: ") +
                       describeCurrentException());
        throw;
    }
}

QCoro::Task<QList<ServerModel>> ServerRepository::getCachedServers() {
    const QString userId = co_await m_deviceInfo.getUserId();
    const QList<ServerModel> servers = co_await m_serversDatabase.getCachedServers(userId);
    // The first servers tell what was read; a stored list of thousands would make a line of
    // megabytes, written and masked on the UI thread at every start.
    constexpr qsizetype kLoggedServers = 20;
    QStringList lines;
    // QList::first(n) needs n to be no larger than the list, hence the min. With 25 servers, 20
    // are printed and the line ends in "… 5 more"; with 3, all three are printed and no remainder
    // is added.
    for (const ServerModel& server : servers.first(std::min(servers.size(), kLoggedServers)))
        lines.append(server.toString());
    if (servers.size() > kLoggedServers)
        lines.append(QStringLiteral("… %1 more").arg(servers.size() - kLoggedServers));
    m_logger.debug(QStringLiteral("server_repository getCachedServers: [") +
                   lines.join(QStringLiteral(", ")) + QLatin1Char(']'));
    co_return servers;
}

// Answers from memory once a selection is known and goes to the storage otherwise.
QCoro::Task<std::optional<ServerModel>> ServerRepository::getLastSelectedServer() {
    // Copies: g++ 12 moves from a member named in co_return.
    if (m_selectedServer) {
        const std::optional<ServerModel> selected = m_selectedServer;
        co_return selected;
    }
    const std::optional<ServerModel> stored =
        co_await m_selectedServerStorage.getLastSelectedServer();
    // When nothing was stored this leaves the member empty, so the next call asks the storage
    // again.
    m_selectedServer = stored;
    co_return stored;
}

QCoro::Task<> ServerRepository::saveLastSelectedServer(ServerModel server) {
    // Set before the write is awaited, so readers see the new choice at once and keep it for this
    // run even if the write fails.
    m_selectedServer = server;
    co_await m_selectedServerStorage.saveLastSelectedServer(server);
}

QCoro::Task<> ServerRepository::removeLastSelectedServer() {
    // Memory is cleared first; otherwise getLastSelectedServer would go on answering the removed
    // server.
    m_selectedServer.reset();
    co_await m_selectedServerStorage.removeLastSelectedServer();
}

QCoro::Task<bool> ServerRepository::getIsQuickConnectSelected() {
    // A choice the disk refused still holds for this run, as the selected server does.
    if (m_quickConnectSelected) co_return *m_quickConnectSelected;
    PreferenceStore* store = co_await PreferenceStore::getInstance();
    // The stored value is not copied into m_quickConnectSelected; only a save fills that member,
    // so until then each call reads the store.
    co_return store->getBool(kIsQuickConnectSelected).value_or(true);
}

QCoro::Task<> ServerRepository::saveIsQuickConnectSelected(bool value) {
    // Must come before the write: the throw below would otherwise leave the choice unset for this
    // run. The caller still learns of the failed write through the exception.
    m_quickConnectSelected = value;
    PreferenceStore* store = co_await PreferenceStore::getInstance();
    if (!store->setBool(kIsQuickConnectSelected, value))
        throw PreferenceWriteError(kIsQuickConnectSelected);
}

// Asks the backend for a configuration and does not fall back to the cache on failure; the
// exception goes to the caller, who can try getCachedServerConfig.
QCoro::Task<QString> ServerRepository::getServerConfig(QString location, bool isWhiteList) {
    std::optional<ConfigModel> testConfig = co_await m_speedtestStorage.getBestConfig();
    const QString userId = co_await m_deviceInfo.getUserId();
    // A white-list server has its own route; a test configuration does not apply to it.
    if (isWhiteList) testConfig.reset();
    co_return co_await m_serverApi.getServerConfig(userId, testConfig, location);
}

// A missing row, an empty text and a database error all end in the same catch, so each is logged
// and answered with an empty string. Callers must test for that before using the result.
QCoro::Task<QString> ServerRepository::getCachedServerConfig(QString serverName) {
    QString failure;
    try {
        const std::optional<QString> config = co_await m_configDatabase.getServerConfig(serverName);
        m_logger.debug(QStringLiteral("server_repository getCachedServerConfig"));
        if (!config) throw std::runtime_error("cached config is null");
        if (config->isEmpty()) throw std::runtime_error("cached config is empty");
        co_return *config;
    } catch (...) {
        failure = describeCurrentException();
    }
    m_logger.error(QStringLiteral("server_repository getCachedServerConfig error: ") + failure);
    co_return QString();
}

// Saves the configurations one at a time while checking them. A bad entry ends the loop: if the
// third of five is broken, the first two are already saved and the last three are not touched.
QCoro::Task<> ServerRepository::getAllConfigs() {
    try {
        const QString userId = co_await m_deviceInfo.getUserId();
        const QJsonArray configs = co_await m_serverApi.getAllConfigs(userId);
        for (const QJsonValue& element : configs) {
            // toObject() on a value that is not an object yields an empty object, so the type is
            // checked first to report the real cause.
            if (!element.isObject())
                throw TypeError(QStringLiteral("configuration is not an object"));
            const QJsonObject config = element.toObject();
            const QJsonValue outbounds = config.value(QStringLiteral("outbounds"));
            if (!outbounds.isArray() || outbounds.toArray().isEmpty())
                throw TypeError(QStringLiteral("configuration without an \"outbounds\" list"));
            // Only the first outbound supplies the name. If it is not an object, the lookup gives
            // an undefined value, which the isString check rejects.
            const QJsonValue tag =
                outbounds.toArray().first().toObject().value(QStringLiteral("tag"));
            if (!tag.isString())
                throw TypeError(QStringLiteral("first outbound without a \"tag\" text"));
            // The tag names the server the engine later looks the configuration up by.
            const QString serverName = tag.toString();
            const QString text =
                QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
            // The tag is the key, and getCachedServerConfig must be given the same text to find
            // this entry.
            co_await m_configDatabase.saveServerConfig(serverName, text);
        }
    } catch (...) {
        m_logger.error(QStringLiteral("server_repository getXraySubscription error: ") +
                       describeCurrentException());
    }
}

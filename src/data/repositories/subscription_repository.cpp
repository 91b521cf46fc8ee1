/*
 * Serves the account's subscription from the backend, with a database copy and an in-memory copy
 * behind it. A successful load writes both, and cached reads try memory first, then the database.
 * The in-memory copy carries its user id, so it is not handed to another user. The class also
 * keeps the last known server time, which a stored test value can override. The other methods
 * mostly add the user id to a request.
 */
#include "data/repositories/subscription_repository.h"

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/remote/subscription_api.h"

// The server time starts as the local clock in whole seconds (1500 ms gives 1) and serves until
// getServerTime or saveTestServerTime sets it.
SubscriptionRepository::SubscriptionRepository(AppLogger& logger, SubscriptionApi& api,
                                               DeviceInfoStorage& deviceInfo,
                                               SubscriptionInfoDatabase& database,
                                               SubscriptionStorage& storage)
    : m_logger(logger),
      m_api(api),
      m_deviceInfo(deviceInfo),
      m_database(database),
      m_storage(storage),
      m_serverTime(Clock::instance().nowMs() / 1000) {}

QCoro::Task<SubscriptionInfoModel> SubscriptionRepository::getSubscriptionInfo() {
    try {
        // The answer belongs to the user the request was made for, even when the account
        // changes while it is under way.
        const QString userId = co_await m_deviceInfo.getUserId();
        SubscriptionInfoModel info = co_await m_api.getSubscriptionInfo(userId);
        // Memory is updated only after the database write succeeds; if the request or the write
        // throws, the previous in-memory copy stays.
        co_await m_database.saveSubscriptionInfo(userId, info);
        m_cached = CachedSubscription{userId, info};
        co_return info;
    } catch (...) {
        m_logger.error(QStringLiteral("subscription_repository getSubscriptionInfo error: ") +
                       describeCurrentException());
        throw;
    }
}

QCoro::Task<std::optional<SubscriptionInfoModel>>
SubscriptionRepository::getCachedSubscriptionInfo() {
    const QString userId = co_await m_deviceInfo.getUserId();
    // An entry of another user is skipped, not erased. After a switch from user A to B, B is read
    // from the database and then takes A's place.
    if (m_cached && m_cached->userId == userId) {
        // A copy: g++ 12 moves from a member named in co_return.
        const SubscriptionInfoModel cached = m_cached->info;
        co_return cached;
    }

    const std::optional<QJsonObject> row = co_await m_database.getCachedSubscriptionInfo(userId);
    // With no row the in-memory entry is left alone, so the next call looks in the database again.
    if (!row) co_return std::nullopt;
    SubscriptionInfoModel info = SubscriptionInfoModel::fromJson(*row);
    m_cached = CachedSubscription{userId, info};
    co_return info;
}

// A stored test time wins over the argument on each call, and the value chosen is both remembered
// and returned. With a test time of 500 and an argument of 900 the answer is 500; without a test
// time it is 900.
QCoro::Task<qint64> SubscriptionRepository::getServerTime(qint64 serverTime) {
    const std::optional<qint64> testTime = co_await m_storage.getTestServerTime();
    if (testTime) {
        m_logger.debug(
            QStringLiteral("subscription_repository установлено тестовое серверное время: ") +
            QString::number(*testTime));
        m_serverTime = *testTime;
    } else {
        m_serverTime = serverTime;
    }
    const qint64 answered = m_serverTime;
    co_return answered;
}

QCoro::Task<> SubscriptionRepository::saveTestServerTime(std::optional<qint64> seconds) {
    // Passing nullopt leaves the remembered time as it is; the next getServerTime replaces it.
    if (seconds) m_serverTime = *seconds;
    co_await m_storage.saveTestServerTime(seconds);
}

QCoro::Task<bool> SubscriptionRepository::isRegisterUser() {
    const std::optional<QString> accountId = co_await m_deviceInfo.getAccountId();
    // An empty stored id counts as not registered, the same as none at all.
    co_return accountId && !accountId->isEmpty();
}

// Asks the backend each time and caches nothing, so it fails when the request does.
QCoro::Task<TrafficInfoModel> SubscriptionRepository::getTrafficInfo(bool isWhitelist) {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_return co_await m_api.getTrafficInfo(userId, isWhitelist);
}

QCoro::Task<QString> SubscriptionRepository::getTestConfig(QString testName) {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_return co_await m_api.getTestConfig(testName, userId);
}

QCoro::Task<QList<ConfigModel>> SubscriptionRepository::getAvailableConfigTests() {
    co_return co_await m_api.getAvailableConfigTests();
}

QCoro::Task<bool> SubscriptionRepository::acceptTos() {
    // The terms popup may only close on a real acceptance, so the outcome is reported.
    try {
        const QString userId = co_await m_deviceInfo.getUserId();
        co_await m_api.acceptTos(userId);
        // Reached only when the request did not throw.
        co_return true;
    } catch (...) {
        m_logger.error(QStringLiteral("subscription_repository acceptTos error: ") +
                       describeCurrentException());
    }
    // Follows a caught error only. Callers get false instead of an exception, and the reason is in
    // the log.
    co_return false;
}

// Leaves the cached subscription untouched; getSubscriptionInfo has to run afterwards to pick up
// any change.
QCoro::Task<> SubscriptionRepository::restoreSubscription() {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_await m_api.restoreSubscription(userId);
}

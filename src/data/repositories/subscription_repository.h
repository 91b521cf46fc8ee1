#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <optional>

#include "data/models/config_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"
#include "data/repositories/subscription_allowance.h"

class AppLogger;
class SubscriptionApi;
class DeviceInfoStorage;
class SubscriptionInfoDatabase;
class SubscriptionStorage;

// The account's subscription: the backend's answer, its cached copy and the server time.
class SubscriptionRepository : public SubscriptionAllowance {
public:
    SubscriptionRepository(AppLogger& logger, SubscriptionApi& api, DeviceInfoStorage& deviceInfo,
                           SubscriptionInfoDatabase& database, SubscriptionStorage& storage);

    // Asks the backend, stores the answer for the user and caches it; failures are logged and
    // raised again.
    QCoro::Task<SubscriptionInfoModel> getSubscriptionInfo();
    // The cached subscription of the current user, else the user's stored row; none when the
    // user has no row. The cache belongs to one user: after a change of account the stored row
    // of the new account is read, never the previous account's subscription.
    QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() override;
    // The e-mail address of the subscription held in memory ("" without one), for the
    // diagnostics header.
    QString cachedEmail() const { return m_cached ? m_cached->info.email : QString(); }

    // The developer's override when one is stored, else `serverTime`; remembered either way.
    QCoro::Task<qint64> getServerTime(qint64 serverTime);
    // No value removes the override and keeps the remembered time.
    QCoro::Task<> saveTestServerTime(std::optional<qint64> seconds);
    // The last server time answered (seconds since the epoch); the device clock until then.
    qint64 serverTime() const { return m_serverTime; }

    QCoro::Task<bool> isRegisterUser();
    QCoro::Task<TrafficInfoModel> getTrafficInfo(bool isWhitelist) override;
    QCoro::Task<QString> getTestConfig(QString testName);
    QCoro::Task<QList<ConfigModel>> getAvailableConfigTests();
    // Whether the backend took the acceptance of the terms; a failure is logged, not raised.
    QCoro::Task<bool> acceptTos();
    QCoro::Task<> restoreSubscription();

private:
    struct CachedSubscription {
        QString userId;
        SubscriptionInfoModel info;
    };

    AppLogger& m_logger;
    SubscriptionApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
    SubscriptionInfoDatabase& m_database;
    SubscriptionStorage& m_storage;
    std::optional<CachedSubscription> m_cached;
    qint64 m_serverTime;
};

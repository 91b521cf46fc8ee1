#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "data/datasource/remote/api_request.h"
#include "data/models/config_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"

class HttpClient;
class DioService;

// The account's subscription, traffic, connection-test configurations, terms of service and
// the restoring of a recurring payment.
class SubscriptionApi {
public:
    SubscriptionApi(HttpClient& client, DioService& dio);
    ~SubscriptionApi();

    // GET /subscription/<userId>?platform=windows. Concurrent calls for the same user id share
    // one request and its outcome; calls for another user id send their own.
    QCoro::Task<SubscriptionInfoModel> getSubscriptionInfo(QString userId);
    // GET /used-data/<userId>?wl=1|0.
    QCoro::Task<TrafficInfoModel> getTrafficInfo(QString userId, bool isWhitelist);
    // GET /connectivity-check/test-config/<testName>/<userId>; the configuration text as sent.
    QCoro::Task<QString> getTestConfig(QString testName, QString userId);
    // GET /connectivity-check/available-tests?version=v2; the "singbox" list.
    QCoro::Task<QList<ConfigModel>> getAvailableConfigTests();
    // POST /accept-tos/<userId>.
    QCoro::Task<> acceptTos(QString userId);
    // POST /payment/renew_recurring_subscription {"mac": userId}.
    QCoro::Task<> restoreSubscription(QString userId);

    // Subscription requests under way (tests).
    int pendingSubscriptionRequests() const { return int(m_pending.size()); }

private:
    struct Pending;
    QCoro::Task<SubscriptionInfoModel> fetchSubscriptionInfo(QString userId,
                                                             std::shared_ptr<Pending> pending);

    ApiRequester m_api;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};

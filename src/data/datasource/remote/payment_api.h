#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <optional>

#include "data/datasource/remote/api_request.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/whitelist_package_model.h"

class AppLogger;
class HttpClient;
class DioService;

enum class PaymentStatus { pending, paid, canceled };

// A payment address and the payment's id, each as the backend sent it (or none).
struct PaymentLink {
    std::optional<QString> url;
    std::optional<QString> paymentId;

    bool operator==(const PaymentLink&) const = default;
};

// Tariff plans, white-list traffic packets, payment links, payment status and cancelling the
// recurring payment.
class PaymentApi {
public:
    PaymentApi(AppLogger& logger, HttpClient& client, DioService& dio);

    // GET /payment/plans[?mac=<userId>]; in reply order.
    QCoro::Task<QList<SubscriptionPlanModel>> getSubscriptionPlans(QString userId);
    // GET /payment/whitelist-packets[?mac=<userId>]; in reverse reply order.
    QCoro::Task<QList<WhitelistPackageModel>> getWhiteListPackages(QString userId);
    // POST /payment[/whitelist-packets]<providerPath>/create {"mac", "plan"|"packet"}.
    // providerPath is one of the app's fixed provider paths such as "/stripe".
    QCoro::Task<PaymentLink> generatePaymentLink(QString callback, bool isWhitelist, QString userId,
                                                 QString providerPath);
    // GET /payment[/whitelist-packets]/generate/<userId>/<callback>?redirect=web.
    QCoro::Task<PaymentLink> generateRussianCardPaymentLink(QString callback, bool isWhitelist,
                                                            QString userId);
    // GET /payment/status/<paymentId>; none for an unknown or missing status text.
    QCoro::Task<std::optional<PaymentStatus>> getPaymentStatus(QString paymentId);
    // POST /payment/cancel_subscription {"mac": userId}.
    QCoro::Task<> cancelSubscription(QString userId);

private:
    AppLogger& m_logger;
    ApiRequester m_api;
};

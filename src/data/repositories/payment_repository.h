#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "data/datasource/remote/payment_api.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/whitelist_package_model.h"

class DeviceInfoStorage;

namespace PaymentServices {
Q_NAMESPACE
QML_ELEMENT

// The payment provider the user picks; the text form is "PaymentService.<name>".
enum class PaymentService { cryptomus, stripe, sbp, russianCard, sberpay, google };
Q_ENUM_NS(PaymentService)
}  // namespace PaymentServices

using PaymentServices::PaymentService;

// Tariff plans, white-list packets, payment links and their status.
class PaymentRepository {
public:
    // A callback of this form names a white-list packet rather than a tariff plan.
    static inline const QString kWhitelistPrefix = QStringLiteral("wl-");

    PaymentRepository(PaymentApi& api, DeviceInfoStorage& deviceInfo)
        : m_api(api), m_deviceInfo(deviceInfo) {}

    QCoro::Task<QList<SubscriptionPlanModel>> getSubscriptionPlans();
    QCoro::Task<QList<WhitelistPackageModel>> getWhiteListPackages();
    // The payment address and id for a plan or packet code; Google's store gives (none, none)
    // without a request.
    QCoro::Task<PaymentLink> generatePaymentLink(QString callback, PaymentService service);
    QCoro::Task<std::optional<PaymentStatus>> checkPaymentStatus(QString paymentId);
    QCoro::Task<> cancelSubscription();

private:
    PaymentApi& m_api;
    DeviceInfoStorage& m_deviceInfo;
};

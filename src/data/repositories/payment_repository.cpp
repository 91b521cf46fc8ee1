/*
 * Adds the stored user id to the plan, package, payment link and cancellation requests, and
 * chooses the link request by payment service. A status check needs only the payment id.
 */
#include "data/repositories/payment_repository.h"

#include "data/datasource/local/prefs/device_info_storage.h"

QCoro::Task<QList<SubscriptionPlanModel>> PaymentRepository::getSubscriptionPlans() {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_return co_await m_api.getSubscriptionPlans(userId);
}

QCoro::Task<QList<WhitelistPackageModel>> PaymentRepository::getWhiteListPackages() {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_return co_await m_api.getWhiteListPackages(userId);
}

QCoro::Task<PaymentLink> PaymentRepository::generatePaymentLink(QString callback,
                                                                PaymentService service) {
    // The prefix of `callback` alone marks a whitelist purchase; the string is passed on with the
    // prefix still in place.
    const bool isWhitelist = callback.startsWith(kWhitelistPrefix);
    // Services that only differ in this path segment leave the switch and share the request at the
    // end, as stripe does with "/stripe"; the others return from inside it.
    QString providerPath;
    switch (service) {
        case PaymentService::cryptomus:
            providerPath = QStringLiteral("/cryptomus");
            break;
        case PaymentService::stripe:
            providerPath = QStringLiteral("/stripe");
            break;
        case PaymentService::sbp:
            providerPath = QStringLiteral("/freekassa");
            break;
        case PaymentService::russianCard:
        // These two share a separate request that takes no provider path.
        case PaymentService::sberpay: {
            const QString userId = co_await m_deviceInfo.getUserId();
            co_return co_await m_api.generateRussianCardPaymentLink(callback, isWhitelist, userId);
        }
        case PaymentService::google:
            // No request is made here, so callers must be ready for a default-constructed link.
            co_return PaymentLink{};
    }
    const QString userId = co_await m_deviceInfo.getUserId();
    co_return co_await m_api.generatePaymentLink(callback, isWhitelist, userId, providerPath);
}

QCoro::Task<std::optional<PaymentStatus>> PaymentRepository::checkPaymentStatus(QString paymentId) {
    co_return co_await m_api.getPaymentStatus(paymentId);
}

QCoro::Task<> PaymentRepository::cancelSubscription() {
    const QString userId = co_await m_deviceInfo.getUserId();
    co_await m_api.cancelSubscription(userId);
}

#include "moc_payment_repository.cpp"

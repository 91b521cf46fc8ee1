/*
 * Turns calls about plans, packets, payment links, payment status and cancelling into backend
 * requests, and their JSON replies into models. The usual path is to build a request, await the
 * shared requester with an operation that names the call for error reports, and then parse the
 * reply as an object or an array. cancelSubscription differs: it has no result to parse and judges
 * the status code itself. The methods are coroutines that take their strings by value, so the
 * arguments stay valid while a request is under way.
 */
#include "data/datasource/remote/payment_api.h"

#include <QJsonArray>
#include <algorithm>

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"
#include "core/utils/logger/app_logger.h"

namespace {

// "?mac=<userId>" only when there is a user id.
QString macQuery(const QString& userId) {
    if (userId.isEmpty()) return {};
    // The piece brings its own "?", so it fits only a path that has no query yet: "/payment/plans"
    // with "u1" becomes "/payment/plans?mac=u1".
    return QStringLiteral("?mac=") + apiurl::queryValue(userId);
}

// Lets both link methods build one path for two products: after "/payment" comes
// "/whitelist-packets" for a packet and nothing for a plan.
QString whitelistPiece(bool isWhitelist) {
    return isWhitelist ? QStringLiteral("/whitelist-packets") : QString();
}

PaymentLink paymentLinkOf(const HttpResponse& response, const QString& operation) {
    const JsonReader json(replyObject(response, operation), "PaymentLink");
    // The braces fill PaymentLink in declaration order. Both fields have the same type, so
    // swapping these two lines would still compile and exchange the address with the id.
    return {json.maybeString(QStringLiteral("url")),
            json.maybeString(QStringLiteral("payment_id"))};
}

}  // namespace

// The logger is kept as a reference and has to outlive this object.
PaymentApi::PaymentApi(AppLogger& logger, HttpClient& client, DioService& dio)
    : m_logger(logger), m_api(client, dio, QStringLiteral("payment_api")) {}

QCoro::Task<QList<SubscriptionPlanModel>> PaymentApi::getSubscriptionPlans(QString userId) {
    HttpRequest request =
        makeApiRequest("GET", apiurl::backend(QStringLiteral("/payment/plans") + macQuery(userId)));
    ApiOperation operation{QStringLiteral("getSubscriptionPlans"),
                           QStringLiteral("Failed to get subscriptions plans products: ")};
    // The request is moved away here, but operation is not: its logName is still needed to label
    // errors from reading the reply.
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    QList<SubscriptionPlanModel> plans;
    for (const QJsonValue& element : replyArray(response, operation.logName))
        plans << SubscriptionPlanModel::fromJson(
            JsonReader::fromValue(element, "SubscriptionPlanModel").object());
    co_return plans;
}

QCoro::Task<QList<WhitelistPackageModel>> PaymentApi::getWhiteListPackages(QString userId) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/payment/whitelist-packets") + macQuery(userId)));
    ApiOperation operation{QStringLiteral("getWhiteListPackages"),
                           QStringLiteral("Failed to get whitelist packages: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    QList<WhitelistPackageModel> packages;
    for (const QJsonValue& element : replyArray(response, operation.logName))
        packages << WhitelistPackageModel::fromJson(
            JsonReader::fromValue(element, "WhitelistPackageModel").object());
    // Turns the list around in place, so a reply of A, B, C is returned as C, B, A. Plans keep
    // their reply order.
    std::reverse(packages.begin(), packages.end());
    co_return packages;
}

QCoro::Task<PaymentLink> PaymentApi::generatePaymentLink(QString callback, bool isWhitelist,
                                                         QString userId, QString providerPath) {
    // The product id goes under one key or the other, not both: callback "p3" gives "packet": "p3"
    // for a white-list packet and "plan": "p3" for a plan.
    const QJsonObject body{
        {QStringLiteral("mac"), userId},
        {isWhitelist ? QStringLiteral("packet") : QStringLiteral("plan"), callback},
    };
    // The provider path is one of the app's own fixed pieces, never user input.
    HttpRequest request =
        makeApiRequest("POST",
                       apiurl::backend(QStringLiteral("/payment") + whitelistPiece(isWhitelist) +
                                       providerPath + QStringLiteral("/create")),
                       HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("generatePaymentLink"),
                           QStringLiteral("Unexpected status code: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return paymentLinkOf(response, operation.logName);
}

QCoro::Task<PaymentLink> PaymentApi::generateRussianCardPaymentLink(QString callback,
                                                                    bool isWhitelist,
                                                                    QString userId) {
    // Unlike the POST variant, the path carries both ids, user id first although callback is the
    // first parameter. For "p3", true and "u1" it is
    // /payment/whitelist-packets/generate/u1/p3?redirect=web.
    HttpRequest request = makeApiRequest(
        "GET",
        apiurl::backend(QStringLiteral("/payment") + whitelistPiece(isWhitelist) +
                        QStringLiteral("/generate/") + apiurl::segment(userId) + QLatin1Char('/') +
                        apiurl::segment(callback) + QStringLiteral("?redirect=web")));
    ApiOperation operation{QStringLiteral("generateRussianCardPaymentLink"),
                           QStringLiteral("Unexpected status code: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return paymentLinkOf(response, operation.logName);
}

QCoro::Task<std::optional<PaymentStatus>> PaymentApi::getPaymentStatus(QString paymentId) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/payment/status/") + apiurl::segment(paymentId)));
    ApiOperation operation{QStringLiteral("getPaymentStatus"),
                           QStringLiteral("Unexpected status code: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    // A reply without "status" gives an undefined value here, which equals none of the texts below
    // and so ends as none instead of an error.
    const QJsonValue status = replyObject(response, operation.logName).value(u"status");
    // The comparison is exact and case-sensitive, so "Paid" would also end as none. A new backend
    // status needs both an enum value and a line here.
    if (status == QStringLiteral("canceled")) co_return PaymentStatus::canceled;
    if (status == QStringLiteral("paid")) co_return PaymentStatus::paid;
    if (status == QStringLiteral("pending")) co_return PaymentStatus::pending;
    co_return std::nullopt;
}

QCoro::Task<> PaymentApi::cancelSubscription(QString userId) {
    const QJsonObject body{{QStringLiteral("mac"), userId}};
    HttpRequest request =
        makeApiRequest("POST", apiurl::backend(QStringLiteral("/payment/cancel_subscription")),
                       HttpBody::fromJson(body));
    const QString logName = QStringLiteral("cancelSubscription");
    const HttpResponse response = co_await m_api.sendAccepting2xx(std::move(request), logName);
    // Narrows the accepted range to exactly 200: a 204, for example, is logged and thrown as a
    // status error.
    if (response.statusCode != 200) {
        // Uses a member after the await, so this object has to stay alive until the task has
        // finished.
        m_logger.debug(QStringLiteral("cancelSubscription status != 200"));
        const ApiOperation operation{logName, QStringLiteral("Unexpected status code: ")};
        throw ApiRequester::statusError(operation, response.statusCode);
    }
}

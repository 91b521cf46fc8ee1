/*
 * Fetches subscription, traffic and connection-test data and posts the user's consent and renewal.
 * Most methods go through the requester's send, but getSubscriptionInfo shares one request among
 * concurrent callers. The first caller puts a Pending slot into m_pending and runs the fetch;
 * later callers with the same user id find the slot and wait for its signal. The fetch removes the
 * slot, stores the outcome in it and wakes the waiters. The map has no lock, so these calls belong
 * on one thread.
 */
#include "data/datasource/remote/subscription_api.h"

#include <qcoro/qcorosignal.h>

#include <QJsonArray>
#include <QObject>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/config/http/http_client.h"
#include "core/utils/json/json_reader.h"

namespace {

// Wakes the callers that joined a subscription request under way.
class OutcomeNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

}  // namespace

// The outcome of one request, held jointly by the map, the fetch and the joined callers. That
// keeps it alive for waiters after the map has dropped it. Once done is true, either value or
// error is set.
struct SubscriptionApi::Pending {
    OutcomeNotifier notifier;
    bool done = false;
    std::optional<SubscriptionInfoModel> value;
    std::exception_ptr error;

    // The fields are filled before the signal goes out, because a waiter may resume from within
    // the emit and read them at once.
    void complete(std::optional<SubscriptionInfoModel> result, std::exception_ptr failure) {
        value = std::move(result);
        error = std::move(failure);
        done = true;
        Q_EMIT notifier.done();
    }
};

SubscriptionApi::SubscriptionApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("subscription_api")) {}

SubscriptionApi::~SubscriptionApi() = default;

QCoro::Task<SubscriptionInfoModel> SubscriptionApi::getSubscriptionInfo(QString userId) {
    // Joining is per user id: a request for another account must never answer this one.
    if (const auto it = m_pending.constFind(userId); it != m_pending.constEnd()) {
        // Takes its own reference to the slot: the map entry is removed before waiters wake, so
        // the iterator must not be used after the await.
        const std::shared_ptr<Pending> pending = *it;
        // The signal is sent once, so a wait that began after it would not end; hence the check of
        // done first.
        if (!pending->done) co_await qCoro(&pending->notifier, &OutcomeNotifier::done);
        // Joined callers get the failure as it was stored, for instance the HttpException itself,
        // while the caller that started the request gets the mapped DioErrorModel.
        if (pending->error) std::rethrow_exception(pending->error);
        // A copy: co_return moves from what it is given, and later joiners need the value too.
        SubscriptionInfoModel shared = *pending->value;
        co_return shared;
    }
    auto pending = std::make_shared<Pending>();
    // The slot has to be in the map before the fetch first suspends, or a second call in that gap
    // would send its own request. The insert copies both values, which leaves them free to be
    // moved below.
    m_pending.insert(userId, pending);
    co_return co_await fetchSubscriptionInfo(std::move(userId), std::move(pending));
}

QCoro::Task<SubscriptionInfoModel> SubscriptionApi::fetchSubscriptionInfo(
    QString userId, std::shared_ptr<Pending> pending) {
    const QString logName = QStringLiteral("getSubscriptionInfo error:");
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/subscription/") + apiurl::segment(userId) +
                               QStringLiteral("?platform=windows")));

    // Failures are kept in locals and handled after the try block, because C++ does not allow
    // co_await inside a catch handler and mapping an HttpException has to be awaited.
    std::optional<HttpResponse> response;
    std::optional<HttpException> failure;
    std::exception_ptr otherFailure;
    try {
        // Calls the client directly instead of send, so that the outcome can be put into the slot
        // before any error is mapped or thrown.
        response = co_await m_api.client().fetch(std::move(request));
    } catch (const HttpException& e) {
        failure = e;
    } catch (...) {
        otherFailure = std::current_exception();
    }

    // Every outcome completes the shared slot and clears it, so no joined caller is left waiting
    // and the next call sends a new request.
    const auto finish = [&](std::optional<SubscriptionInfoModel> value, std::exception_ptr error) {
        // Removes the entry only if it is still this request's slot, so a newer one under the same
        // user id would be left alone. Removing comes before completing: a waiter that asks again
        // on waking then starts a fresh request instead of joining a finished one.
        if (m_pending.value(userId) == pending) m_pending.remove(userId);
        pending->complete(std::move(value), std::move(error));
    };

    if (failure) {
        // Joined callers are released before the mapping is awaited, so they do not wait for it.
        finish(std::nullopt, std::make_exception_ptr(*failure));
        DioErrorModel error = co_await m_api.mapFailure(*failure, logName);
        throw error;
    }
    if (otherFailure) {
        finish(std::nullopt, otherFailure);
        std::rethrow_exception(otherFailure);
    }
    if (response->statusCode != 200) {
        const int status = response->statusCode;
        // Joined callers get only the code as text, such as "404"; the starting caller gets the
        // full status error below.
        finish(std::nullopt,
               std::make_exception_ptr(std::runtime_error(QString::number(status).toStdString())));
        const ApiOperation operation{logName, QStringLiteral("Failed to get subscription info: ")};
        throw ApiRequester::statusError(operation, status);
    }
    // A reply that cannot be parsed must also release the joined callers, so the exception is
    // caught, stored in the slot and only then thrown on.
    std::optional<SubscriptionInfoModel> model;
    try {
        model = SubscriptionInfoModel::fromJson(
            replyObject(*response, QStringLiteral("getSubscriptionInfo")));
    } catch (...) {
        otherFailure = std::current_exception();
    }
    if (otherFailure) {
        finish(std::nullopt, otherFailure);
        std::rethrow_exception(otherFailure);
    }
    // The slot receives a copy, which leaves the original to be moved out to the starting caller.
    finish(model, nullptr);
    co_return std::move(*model);
}

QCoro::Task<TrafficInfoModel> SubscriptionApi::getTrafficInfo(QString userId, bool isWhitelist) {
    // The flag is sent in both cases: "?wl=1" for white-list traffic and "?wl=0" for the rest.
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/used-data/") + apiurl::segment(userId) +
                               QStringLiteral("?wl=") +
                               (isWhitelist ? QStringLiteral("1") : QStringLiteral("0"))));
    ApiOperation operation{QStringLiteral("getUsedTrafficInfo"),
                           QStringLiteral("Unexpected status code in getUsedTrafficInfo: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return TrafficInfoModel::fromJson(replyObject(response, operation.logName));
}

QCoro::Task<QString> SubscriptionApi::getTestConfig(QString testName, QString userId) {
    HttpRequest request =
        makeApiRequest("GET", apiurl::backend(QStringLiteral("/connectivity-check/test-config/") +
                                              apiurl::segment(testName) + QLatin1Char('/') +
                                              apiurl::segment(userId)));
    ApiOperation operation{QStringLiteral("getTestConfig"),
                           QStringLiteral("Unexpected status code in getTestConfig: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    // The text is returned without being parsed, so its format is for the caller to check.
    co_return replyText(response);
}

QCoro::Task<QList<ConfigModel>> SubscriptionApi::getAvailableConfigTests() {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/connectivity-check/available-tests?version=v2")));
    ApiOperation operation{QStringLiteral("getAvailableTests"),
                           QStringLiteral("Unexpected status code in getAvailableTests: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    const JsonReader json(replyObject(response, operation.logName), "AvailableTests");
    QList<ConfigModel> result;
    // The list sits under a key of the reply object, unlike replies that are arrays themselves.
    // One unreadable element fails the whole call.
    for (const QJsonValue& element : json.requireArray(QStringLiteral("singbox")))
        result << ConfigModel::fromJson(JsonReader::fromValue(element, "ConfigModel").object());
    co_return result;
}

QCoro::Task<> SubscriptionApi::acceptTos(QString userId) {
    HttpRequest request = makeApiRequest(
        "POST", apiurl::backend(QStringLiteral("/accept-tos/") + apiurl::segment(userId)));
    ApiOperation operation{QStringLiteral("acceptTos"),
                           QStringLiteral("Unexpected status code in acceptTos: ")};
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<> SubscriptionApi::restoreSubscription(QString userId) {
    // The user id travels in the body under "mac" here, not in the path as in acceptTos.
    const QJsonObject body{{QStringLiteral("mac"), userId}};
    HttpRequest request = makeApiRequest(
        "POST", apiurl::backend(QStringLiteral("/payment/renew_recurring_subscription")),
        HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("restoreSubscription"),
                           QStringLiteral("Unexpected status code in restoreSubscription: ")};
    co_await m_api.send(std::move(request), operation);
}

#include "subscription_api.moc"

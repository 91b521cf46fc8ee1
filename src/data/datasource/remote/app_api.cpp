/*
 * Calls the backend's "/app" routes and runs two file downloads that report through event streams.
 * A backend call builds its request, sends it through the shared ApiRequester and, where a result
 * is expected, decodes the reply. The downloads use the HTTP client directly: a detached coroutine
 * feeds a sink while the caller already holds its stream. A cancel token held by both the request
 * and the sink's cancel hook links the two sides, and a failed fetch arrives as a stream error
 * instead of an exception from the call.
 */
#include "data/datasource/remote/app_api.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/config/http/http_client.h"
#include "core/utils/async/detached.h"
#include "core/utils/json/json_reader.h"
#include "core/utils/time/clock.h"

namespace {

// The common stem of the list, add and delete calls. The user id is encoded here, so callers
// append only what follows it: "u1" gives "/app/routing/domains/u1".
QString domainsPath(const QString& userId) {
    return QStringLiteral("/app/routing/domains/") + apiurl::segment(userId);
}

// floor(received / total * 100), in double precision and in that order.
qint64 percentOf(qint64 received, qint64 total) {
    // The total must not be 0; both callers return first when it is not positive. Rounding down
    // keeps 999 of 1000 bytes at 99, and 1 of 3 gives 33.
    return qint64(std::floor(double(received) / double(total) * 100.0));
}

// The latest counters, shared by the progress callback and the coroutine that computes the speed.
// The total stays 0 when the reply announces no length.
struct DownloadProgress {
    qint64 received = 0;
    qint64 total = 0;
};

HttpRequest downloadRequest(const QString& url, const QString& savePath,
                            std::shared_ptr<CancelToken> cancel) {
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(url);
    request.savePath = savePath;
    request.responseType = ResponseType::bytes;
    // The file may be served from a mirror on another host.
    request.followsRedirectsToOtherOrigins = true;
    // The sink's cancel hook holds this same token, which is how ending the subscription reaches
    // the running fetch.
    request.cancelToken = std::move(cancel);
    return request;
}

// Both downloads end on the reply's end, once the client has checked the length and committed
// the file, never on a progress value: a reply without a length ends too, and a short or cut
// reply fails instead of passing for a complete file.
QCoro::Task<> speedtestDownload(HttpClient& client, HttpRequest request,
                                EventSink<SpeedtestResult> sink) {
    // The callback moves into fetch together with the request, so the counters are held by a
    // shared pointer that both sides keep alive.
    auto progress = std::make_shared<DownloadProgress>();
    // Taken before fetch, so the measured time includes any connection set-up and the wait for the
    // first byte, not only the transfer.
    const qint64 startedMs = Clock::instance().nowMs();
    request.onReceiveProgress = [sink, progress](qint64 received, qint64 total) mutable {
        // Recorded before the check of the total, so a reply without a length still leaves a byte
        // count for the speed.
        progress->received = received;
        if (total <= 0) return;
        progress->total = total;
        const qint64 percent = percentOf(received, total);
        // 100 is reported only with the final result, once the file is complete.
        if (percent >= 100 || sink.isClosed()) return;
        // Time and speed stay empty until the final event. The last percent is not remembered, so
        // the same value can be sent several times in a row.
        sink.add(SpeedtestResult{percent, std::nullopt, std::nullopt});
    };

    // A failure of whatever type is kept and handed to the subscriber, who could not see an
    // exception that left this detached coroutine.
    std::exception_ptr failure;
    try {
        co_await client.fetch(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Returning right after the error keeps the final 100 event from following a failed
        // download.
        sink.addError(failure);
        co_return;
    }
    // A clock set back during the download would give a negative span; it is reported as 0.
    const qint64 elapsedMs = std::max<qint64>(0, Clock::instance().nowMs() - startedMs);
    // With no announced length the total is 0 and the received count wins.
    const qint64 bytes = std::max(progress->total, progress->received);
    // A download that took no measurable time counts as one millisecond, not as a division by 0.
    const double seconds = double(std::max<qint64>(elapsedMs, 1)) / 1000.0;
    // Bytes become bits, then units of 1048576 bits: 10485760 bytes in 2000 ms are 80 units over 2
    // seconds, so 40.
    const double speedMbps = double(bytes) * 8.0 / 1048576.0 / seconds;
    sink.add(SpeedtestResult{100, elapsedMs, speedMbps});
    sink.close();
}

// Follows the same course as speedtestDownload but measures nothing, so its events are bare
// percentages.
QCoro::Task<> updateDownload(HttpClient& client, HttpRequest request, EventSink<int> sink) {
    request.onReceiveProgress = [sink](qint64 received, qint64 total) mutable {
        // Without a length there is nothing to take a percentage of; the subscriber then gets only
        // the closing 100.
        if (total <= 0 || sink.isClosed()) return;
        const qint64 percent = percentOf(received, total);
        if (percent >= 100) return;  // 100 means the file is complete: sent at the end
        sink.add(int(percent));
    };

    std::exception_ptr failure;
    try {
        co_await client.fetch(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        sink.addError(failure);
        co_return;
    }
    sink.add(100);
    sink.close();
}

}  // namespace

AppApi::AppApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("app_api")) {}

QCoro::Task<> AppApi::sendLogs(QString userId, QString text) {
    HttpRequest request = makeApiRequest(
        "POST", apiurl::backend(QStringLiteral("/app/logs/") + apiurl::segment(userId)),
        HttpBody::fromText(text, "text/plain"), HttpHeaders{{"Content-Type", "text/plain"}});
    ApiOperation operation{QStringLiteral("sendLogs"), QStringLiteral("Unexpected error: ")};
    // The reply is not read: returning without an exception is the whole result.
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<DefaultDnsModel> AppApi::getDefaultDnsServers() {
    HttpRequest request = makeApiRequest("GET", apiurl::backend(QStringLiteral("/app/get-dns")));
    // The name serves twice, in the log text of a failure and in the TypeError for a reply of the
    // wrong shape.
    ApiOperation operation{QStringLiteral("getDefaultDnsServers"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return DefaultDnsModel::fromJson(replyObject(response, operation.logName));
}

QCoro::Task<QStringList> AppApi::getWebsiteMirrors() {
    HttpRequest request =
        makeApiRequest("GET", apiurl::backend(QStringLiteral("/app/get-website-mirrors")));
    ApiOperation operation{QStringLiteral("getWebsiteMirrors"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    const JsonReader json(replyObject(response, operation.logName), "WebsiteMirrors");
    if (!json.has(QStringLiteral("link"))) co_return QStringList();
    co_return json.requireStringList(QStringLiteral("link"));
}

QCoro::Task<QList<DomainExceptionModel>> AppApi::getExceptionsDomains(QString userId,
                                                                      QString outbound) {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(domainsPath(userId) + QLatin1Char('/') + apiurl::segment(outbound)));
    ApiOperation operation{QStringLiteral("getExceptionsDomains"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    QList<DomainExceptionModel> domains;
    // Elements keep the order of the reply. An exception from one of them abandons the models
    // collected so far, so no partial list is returned.
    for (const QJsonValue& element : replyArray(response, operation.logName))
        domains << DomainExceptionModel::fromJson(
            JsonReader::fromValue(element, "DomainExceptionModel").object());
    co_return domains;
}

QCoro::Task<qint64> AppApi::addExceptionsDomain(QString userId, QString domain, QString outbound) {
    const QJsonObject body{{QStringLiteral("domain"), domain},
                           {QStringLiteral("outbound"), outbound}};
    HttpRequest request =
        makeApiRequest("POST", apiurl::backend(domainsPath(userId)), HttpBody::fromJson(body));
    ApiOperation operation{QStringLiteral("addExceptionsDomain"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    // This id is what deleteExceptionsDomain takes to remove the same rule.
    co_return JsonReader(replyObject(response, operation.logName), "DomainRule")
        .requireInt(QStringLiteral("id"));
}

QCoro::Task<> AppApi::deleteExceptionsDomain(QString userId, qint64 id) {
    // The id is a number, so unlike the text values it needs no encoding.
    HttpRequest request = makeApiRequest(
        "DELETE", apiurl::backend(domainsPath(userId) + QLatin1Char('/') + QString::number(id)));
    ApiOperation operation{QStringLiteral("deleteExceptionsDomain"),
                           QStringLiteral("Unexpected error: ")};
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<> AppApi::deleteAllExceptionsDomains(QString userId, QString outbound) {
    // The last segment "/clear" sets this path apart from the single-rule DELETE, which ends in
    // the id.
    HttpRequest request = makeApiRequest(
        "DELETE", apiurl::backend(domainsPath(userId) + QLatin1Char('/') +
                                  apiurl::segment(outbound) + QStringLiteral("/clear")));
    ApiOperation operation{QStringLiteral("deleteAllExceptionsDomains"),
                           QStringLiteral("Unexpected error: ")};
    co_await m_api.send(std::move(request), operation);
}

QCoro::Task<UpdateAppInfo> AppApi::checkCurrentAppVersion() {
    HttpRequest request = makeApiRequest(
        "GET", apiurl::backend(QStringLiteral("/app/check-updates?platform=windows")));
    ApiOperation operation{QStringLiteral("checkCurrentAppVersion"),
                           QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return UpdateAppInfo::fromJson(replyObject(response, operation.logName));
}

QCoro::Task<QList<FAQModel>> AppApi::getFAQList(QString language) {
    HttpRequest request = makeApiRequest(
        "GET",
        apiurl::backend(QStringLiteral("/app/faq?language=") + apiurl::queryValue(language)));
    ApiOperation operation{QStringLiteral("getFAQList"), QStringLiteral("Unexpected error: ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    QList<FAQModel> faq;
    for (const QJsonValue& element : replyArray(response, operation.logName))
        faq << FAQModel::fromJson(JsonReader::fromValue(element, "FAQModel").object());
    co_return faq;
}

// Returns while the download is still under way. The coroutine holds a reference to the HTTP
// client, which must outlive the download; it uses nothing of this AppApi itself, so that object
// may go earlier.
EventStream<SpeedtestResult> AppApi::runSpeedtest(QString url, QString savePath) {
    EventSink<SpeedtestResult> sink;
    auto cancel = std::make_shared<CancelToken>();
    // Installed before the download starts, so a cancellation has something to act on from the
    // first moment.
    sink.setOnCancel([cancel] { cancel->cancel(); });
    runDetached(speedtestDownload(m_api.client(), downloadRequest(url, savePath, cancel), sink),
                QStringLiteral("app_api runSpeedtest"));
    return sink.stream();
}

EventStream<int> AppApi::downloadUpdate(QString savePath, QString url) {
    EventSink<int> sink;
    auto cancel = std::make_shared<CancelToken>();
    sink.setOnCancel([cancel] { cancel->cancel(); });
    HttpRequest request = downloadRequest(url, savePath, cancel);
    // These limits apply to the installer alone; runSpeedtest keeps the request's defaults. The
    // size limit works out at 536870912 bytes.
    request.maxResponseBytes = kMaxInstallerBytes;
    request.receiveTimeout = kInstallerStallTimeout;
    runDetached(updateDownload(m_api.client(), std::move(request), sink),
                QStringLiteral("app_api downloadUpdate"));
    return sink.stream();
}

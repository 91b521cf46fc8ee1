/*
 * Downloads tunnel configurations for a user, either one as raw text or a whole set as a JSON
 * array. Both methods ask for the same format and send the same accept header. The contents are
 * not interpreted here, so a malformed configuration text would surface only where it is used.
 */
#include "data/datasource/remote/server_api.h"

#include "core/config/http/http_client.h"

namespace {

const HttpHeaders kAcceptJson{{"accept", "application/json"}};

}  // namespace

ServerApi::ServerApi(HttpClient& client, DioService& dio)
    : m_api(client, dio, QStringLiteral("server_api")) {}

QCoro::Task<QString> ServerApi::getServerConfig(QString userId,
                                                std::optional<ConfigModel> testConfig,
                                                QString location) {
    QString path = QStringLiteral("/credentials/") + apiurl::segment(userId) + QLatin1Char('/') +
                   apiurl::segment(location) + QStringLiteral("?format=singbox-json-v3");
    // The path already has its "?format" query, so the test values are appended with "&". A port
    // of 443 adds "&port=443"; being a number, it needs no text encoding. Without a test
    // configuration the path stays as it is.
    if (testConfig) {
        path += QStringLiteral("&lb_location=") + apiurl::queryValue(testConfig->lbLocation) +
                QStringLiteral("&protocol=") + apiurl::queryValue(testConfig->protocol) +
                QStringLiteral("&sni=") + apiurl::queryValue(testConfig->sni) +
                QStringLiteral("&port=") + QString::number(testConfig->port);
    }
    // The empty braces stand for the body, which a GET does not need, and are there to reach the
    // header argument.
    HttpRequest request = makeApiRequest("GET", apiurl::backend(path), {}, kAcceptJson);
    // Past its deadline the connect takes the cached configuration rather than wait again.
    request.repeatsAfterDeadline = false;
    ApiOperation operation{QStringLiteral("getServerConfig"),
                           QStringLiteral("Failed to load server link ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return replyText(response);
}

QCoro::Task<QJsonArray> ServerApi::getAllConfigs(QString userId) {
    HttpRequest request = makeApiRequest(
        "GET",
        apiurl::backend(QStringLiteral("/xray-subscription/") + apiurl::segment(userId) +
                        QStringLiteral("?format=singbox-json-v3")),
        {}, kAcceptJson);
    ApiOperation operation{QStringLiteral("getXraySubscription"),
                           QStringLiteral("Failed to load xray subscription ")};
    const HttpResponse response = co_await m_api.send(std::move(request), operation);
    co_return replyArray(response, operation.logName);
}

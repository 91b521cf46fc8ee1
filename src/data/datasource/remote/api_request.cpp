/*
 * Carries a call from a built request to a checked reply. makeApiRequest and the address helpers
 * assemble the request, ApiRequester hands it to the HTTP client, and the reply functions read the
 * result in the shape a caller expects. send rests on sendAccepting2xx, which rests on mapFailure,
 * so a client failure is logged and mapped the same way through either entry.
 */
#include "data/datasource/remote/api_request.h"

#include <optional>

#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/services/dio_service.h"

ApiRequester::ApiRequester(HttpClient& client, DioService& dio, QString prefix)
    : m_client(client), m_dio(dio), m_prefix(std::move(prefix)) {}

QCoro::Task<HttpResponse> ApiRequester::send(HttpRequest request, ApiOperation operation) {
    const QString logName = operation.logName;
    HttpResponse response = co_await sendAccepting2xx(std::move(request), logName);
    // Other failures have already been thrown by sendAccepting2xx, so a different status here is
    // still a 2xx one, such as 204.
    if (response.statusCode != 200) throw statusError(operation, response.statusCode);
    co_return response;
}

QCoro::Task<HttpResponse> ApiRequester::sendAccepting2xx(HttpRequest request, QString logName) {
    std::optional<HttpResponse> response;
    // A catch handler cannot contain co_await, so the exception is copied out and mapped after the
    // try block.
    std::optional<HttpException> failure;
    try {
        response = co_await m_client.fetch(std::move(request));
    } catch (const HttpException& e) {
        failure = e;
    }
    if (failure) {
        DioErrorModel error = co_await mapFailure(*failure, logName);
        throw error;
    }
    // Without a failure the try block has assigned the response, so the dereference is valid.
    co_return std::move(*response);
}

QCoro::Task<DioErrorModel> ApiRequester::mapFailure(HttpException failure, QString logName) {
    const QString logText =
        m_prefix + QLatin1Char(' ') + logName + QLatin1Char(' ') + failure.toString();
    co_return co_await m_dio.handleException(failure, logText);
}

AppException ApiRequester::statusError(const ApiOperation& operation, int status) {
    QString message = operation.statusMessage;
    if (operation.appendStatus) message += QString::number(status);
    return AppException(message);
}

namespace apiurl {

QString segment(const QString& value) {
    // The encoded text is pure ASCII, so Latin-1 loses nothing: "a/b c" becomes "a%2Fb%20c".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString queryValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl backend(const QString& pathAndQuery) {
    // Every value was encoded on the way in, so the text is parsed as it stands.
    return QUrl(ApiConstant::baseApiUrl() + pathAndQuery, QUrl::StrictMode);
}

}  // namespace apiurl

HttpRequest makeApiRequest(const QByteArray& method, const QUrl& url, HttpBody body,
                           HttpHeaders headers) {
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = std::move(body);
    request.headers = std::move(headers);
    return request;
}

namespace {
// The client leaves a reply it refused to decode as text; say why when nesting was the reason.
[[noreturn]] void refuseUnreadReply(const HttpResponse& response, const QString& operation,
                                    const QString& expected) {
    if (response.data.isString() && jsonguard::isTooDeep(response.body))
        throw TypeError(operation + QStringLiteral(": ") +
                        jsonguard::depthError(QStringLiteral("the reply")));
    throw TypeError(operation + QStringLiteral(": the reply is not ") + expected);
}
}  // namespace

QJsonObject replyObject(const HttpResponse& response, const QString& operation) {
    // refuseUnreadReply does not return, so toObject cannot quietly turn another shape into an
    // empty object.
    if (!response.data.isObject())
        refuseUnreadReply(response, operation, QStringLiteral("a JSON object"));
    return response.data.toObject();
}

QJsonArray replyArray(const HttpResponse& response, const QString& operation) {
    if (!response.data.isArray())
        refuseUnreadReply(response, operation, QStringLiteral("a JSON list"));
    return response.data.toArray();
}

QString replyText(const HttpResponse& response) {
    // Reads the bytes of the body, not the decoded data, so it works for replies that are not
    // JSON.
    return QString::fromUtf8(response.body);
}

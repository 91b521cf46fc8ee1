#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "core/config/http/http_types.h"
#include "core/utils/errors.h"
#include "data/models/dio_error_model.h"

class HttpClient;
class DioService;

// How one backend operation reports itself: its name in log texts and the message of the plain
// error for a 2xx status other than 200.
struct ApiOperation {
    QString logName;
    QString statusMessage;
    // The status code in decimal follows the message.
    bool appendStatus = true;
};

// The request conventions every backend client shares, so no client repeats them:
// - 200 is success and the reply is returned;
// - another 2xx status raises AppException(statusMessage [+ status]);
// - a failure of the HTTP client (no connection, time-out, a status outside 2xx, cancellation)
//   goes to DioService::handleException with the log text "<prefix> <logName> <failure>" and
//   the DioErrorModel it returns is raised;
// - anything else reaches the caller unchanged.
class ApiRequester {
public:
    ApiRequester(HttpClient& client, DioService& dio, QString prefix);

    QCoro::Task<HttpResponse> send(HttpRequest request, ApiOperation operation);
    // Like send(), but any 2xx reply is returned and the caller judges the status.
    QCoro::Task<HttpResponse> sendAccepting2xx(HttpRequest request, QString logName);
    // The DioErrorModel for a failure of the HTTP client, logged as send() logs it.
    QCoro::Task<DioErrorModel> mapFailure(HttpException failure, QString logName);
    // The plain error of a 2xx status other than 200.
    static AppException statusError(const ApiOperation& operation, int status);

    HttpClient& client() { return m_client; }
    const QString& prefix() const { return m_prefix; }

private:
    HttpClient& m_client;
    DioService& m_dio;
    QString m_prefix;
};

// Addresses of the backend. Values from ids, names, locations and codes go through segment()
// and queryValue(): a value is always one path segment or one query value, whatever it holds
// ("/", "?", "#", "%", "&", "+", blanks...). Letters, digits, "-", "_", "." and "~" stay as
// they are, so ordinary ids go out unchanged.
namespace apiurl {
QString segment(const QString& value);
QString queryValue(const QString& value);
// ApiConstant::baseApiUrl (read now, so a domain change applies at once) + path and query.
QUrl backend(const QString& pathAndQuery);
}  // namespace apiurl

HttpRequest makeApiRequest(const QByteArray& method, const QUrl& url, HttpBody body = {},
                           HttpHeaders headers = {});

// The decoded reply as the shape an operation expects; TypeError otherwise.
QJsonObject replyObject(const HttpResponse& response, const QString& operation);
QJsonArray replyArray(const HttpResponse& response, const QString& operation);
// The raw reply body as text, unchanged.
QString replyText(const HttpResponse& response);

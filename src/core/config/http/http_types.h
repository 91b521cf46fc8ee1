#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body: a plain field (no file name) or a file, given by
// its bytes or by a local path read when the request is sent.
struct MultipartPart {
    QString name;
    QByteArray value;  // field value or file bytes
    QString fileName;  // non-empty for a file part
    QString filePath;  // read at send time when set (instead of `value`)
    QByteArray contentType;
};

// A request body. Kept as data (not as a device) so a request can be sent again unchanged.
struct HttpBody {
    enum class Kind { none, json, bytes, form, multipart };

    Kind kind = Kind::none;
    QJsonValue json;                        // Kind::json: an object or an array
    QByteArray bytes;                       // Kind::bytes
    QByteArray contentType;                 // Kind::bytes
    QList<QPair<QString, QString>> fields;  // Kind::form (application/x-www-form-urlencoded)
    QList<MultipartPart> parts;             // Kind::multipart

    static HttpBody fromJson(const QJsonValue& value);
    static HttpBody fromBytes(const QByteArray& bytes, const QByteArray& contentType);
    static HttpBody fromText(const QString& text,
                             const QByteArray& contentType = "text/plain; charset=utf-8");
    static HttpBody fromForm(const QList<QPair<QString, QString>>& fields);
    static HttpBody fromParts(const QList<MultipartPart>& parts);

    bool isEmpty() const { return kind == Kind::none; }
    // The form body as it goes on the wire: every reserved character (also "+") percent-encoded.
    QByteArray encodedForm() const;
};

// How the reply body is handed back: decoded JSON when the reply says it is JSON (otherwise
// its text), always its text, or only the bytes.
enum class ResponseType { json, plain, bytes };

// Cancels the requests it was given to. Shared by copies of a request.
class CancelToken {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Returns an id for removeListener; a listener added after cancel() runs at once.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

private:
    bool m_cancelled = false;
    int m_nextId = 0;
    QList<QPair<int, std::function<void()>>> m_listeners;
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    HttpBody body;
    ResponseType responseType = ResponseType::json;

    // Per-request time-outs; none means the client's own.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;

    // (bytes so far, total or -1)
    std::function<void(qint64, qint64)> onSendProgress;
    std::function<void(qint64, qint64)> onReceiveProgress;

    // A download: the body goes to this file (written atomically) instead of into the reply.
    QString savePath;
    // Larger replies fail. -1: the client's own limit for replies held in memory (none for a
    // download to a file).
    qint64 maxResponseBytes = -1;

    std::shared_ptr<CancelToken> cancelToken;

    // A redirect to another origin fails the request, so its body and headers never reach a host
    // it was not meant for. A download whose address the backend hands out may be served from
    // another host (a mirror, a CDN) and sets this to follow it there.
    bool followsRedirectsToOtherOrigins = false;

    // Whether a request that ran out the client's whole deadline (a reply that trickled in) is
    // repeated on another API domain. A caller with a way on of its own (a connect takes its
    // cached configuration) clears it, so that it hears of the failure at the first deadline.
    bool repeatsAfterDeadline = true;

    QByteArray header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
};

struct HttpResponse {
    HttpRequest request;
    int statusCode = 0;
    QString statusMessage;
    // Decoded body: a text, an object, an array...; undefined when there is no body (or the
    // body went to a file, or only bytes were asked for).
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
    QByteArray body;  // the raw body (empty for downloads)
    HttpHeaders headers;
    // The addresses the request was redirected to, in order; the reply is the last one's.
    QList<QUrl> redirects;

    bool hasData() const { return !data.isUndefined() && !data.isNull(); }
    QByteArray header(const QByteArray& name) const;
};

enum class HttpFailureType {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,  // a reply with a status outside the valid range
    cancel,
    connectionError,
    unknown,
};

QString httpFailureTypeName(HttpFailureType type);

// A failed request of an HttpClient: a transport failure (no reply) or a reply with an
// invalid status (the reply is kept).
class HttpException : public std::runtime_error {
public:
    HttpException(HttpFailureType type, HttpRequest request, std::optional<HttpResponse> response,
                  QString message);

    HttpFailureType type;
    HttpRequest request;
    std::optional<HttpResponse> response;
    QString message;
    // The client's deadline for the whole request ended it (not an idle time-out): the request
    // had all the time the client gives one.
    bool pastDeadline = false;
    // The redirects the request followed before it failed, in order.
    QList<QUrl> redirects;

    // Time-outs and connection failures: the request did not get through to the server.
    bool isConnectivityFailure() const;
    QString toString() const { return QString::fromStdString(what()); }
};

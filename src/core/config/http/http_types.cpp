/*
 * Builds request bodies, looks up and replaces headers, signals cancellation and turns failures
 * into exceptions with readable text. A body is a tagged value: each factory sets the kind and the
 * fields that go with it, and a form stays a list of pairs until it is encoded. Requests and
 * responses share one header lookup, so both match names alike.
 */
#include "core/config/http/http_types.h"

#include <QUrl>

namespace {

// Names match in any letter case and the first match wins. A missing header and one with an empty
// value both come back empty.
QByteArray findHeader(const HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Status 404 with the message "gone" and type badResponse gives "HttpException [bad response]:
// status 404, gone". A status of 0 counts as none, so neither it nor the comma is written.
QString describe(HttpFailureType type, const std::optional<HttpResponse>& response,
                 const QString& message) {
    QString text = QStringLiteral("HttpException [%1]: ").arg(httpFailureTypeName(type));
    if (response && response->statusCode != 0)
        text += QStringLiteral("status %1").arg(response->statusCode);
    if (!message.isEmpty()) {
        if (response && response->statusCode != 0) text += QStringLiteral(", ");
        text += message;
    }
    return text;
}

}  // namespace

HttpBody HttpBody::fromJson(const QJsonValue& value) {
    HttpBody body;
    body.kind = Kind::json;
    body.json = value;
    return body;
}

HttpBody HttpBody::fromBytes(const QByteArray& bytes, const QByteArray& contentType) {
    HttpBody body;
    body.kind = Kind::bytes;
    body.bytes = bytes;
    body.contentType = contentType;
    return body;
}

HttpBody HttpBody::fromText(const QString& text, const QByteArray& contentType) {
    return fromBytes(text.toUtf8(), contentType);
}

HttpBody HttpBody::fromForm(const QList<QPair<QString, QString>>& fields) {
    HttpBody body;
    body.kind = Kind::form;
    body.fields = fields;
    return body;
}

HttpBody HttpBody::fromParts(const QList<MultipartPart>& parts) {
    HttpBody body;
    body.kind = Kind::multipart;
    body.parts = parts;
    return body;
}

// The pair "a b" and "1&2" becomes a%20b=1%262: a space turns into %20, not a plus sign.
QByteArray HttpBody::encodedForm() const {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

void CancelToken::cancel() {
    if (m_cancelled) return;
    m_cancelled = true;
    // The flag is set and the list emptied before any listener runs, so a listener may add or
    // remove others without disturbing this loop. One added now runs at once; one removed now is
    // still called.
    const auto listeners = std::exchange(m_listeners, {});
    for (const auto& [id, listener] : listeners) listener();
}

int CancelToken::addListener(std::function<void()> listener) {
    if (m_cancelled) {
        listener();
        return -1;
    }
    const int id = m_nextId++;
    m_listeners.append({id, std::move(listener)});
    return id;
}

void CancelToken::removeListener(int id) {
    m_listeners.removeIf([id](const auto& entry) { return entry.first == id; });
}

QByteArray HttpRequest::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    // Drops every entry of that name, whatever its case, so one remains, at the end of the list.
    headers.removeIf(
        [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    return findHeader(headers, name);
}

QString httpFailureTypeName(HttpFailureType type) {
    switch (type) {
        case HttpFailureType::connectionTimeout:
            return QStringLiteral("connection timeout");
        case HttpFailureType::sendTimeout:
            return QStringLiteral("send timeout");
        case HttpFailureType::receiveTimeout:
            return QStringLiteral("receive timeout");
        case HttpFailureType::badCertificate:
            return QStringLiteral("bad certificate");
        case HttpFailureType::badResponse:
            return QStringLiteral("bad response");
        case HttpFailureType::cancel:
            return QStringLiteral("request cancelled");
        case HttpFailureType::connectionError:
            return QStringLiteral("connection error");
        case HttpFailureType::unknown:
            return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

HttpException::HttpException(HttpFailureType type, HttpRequest request,
                             std::optional<HttpResponse> response, QString message)
    : std::runtime_error(describe(type, response, message).toStdString()),
      type(type),
      request(std::move(request)),
      response(std::move(response)),
      message(std::move(message)) {}

// Bad responses, bad certificates, cancellation and unknown failures do not count.
bool HttpException::isConnectivityFailure() const {
    return type == HttpFailureType::connectionTimeout || type == HttpFailureType::sendTimeout ||
           type == HttpFailureType::receiveTimeout || type == HttpFailureType::connectionError;
}

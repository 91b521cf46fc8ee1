#include "core/utils/interceptor/http_log_masker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include "core/config/http/http_types.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/logger/secret_keys.h"
#include "core/utils/json/json_guard.h"

namespace {

// Members whose values are credentials or user identities: the OAuth exchange, the e-mail
// code, the sign-in tokens (also in the camel case of the sign-in service), the account, user and
// device ids the backend requests carry ("mac" is the backend's word for the user id), the
// support chat's contact, inbox and conversation ids and tokens, and every credential member of
// a tunnel configuration.
const QSet<QString>& secretKeys() {
    static const QSet<QString> keys = [] {
        QSet<QString> set{
            QStringLiteral("client_secret"),    QStringLiteral("code"),
            QStringLiteral("code_verifier"),    QStringLiteral("token"),
            QStringLiteral("id_token"),         QStringLiteral("access_token"),
            QStringLiteral("refresh_token"),    QStringLiteral("auth_token"),
            QStringLiteral("api_access_token"), QStringLiteral("idtoken"),
            QStringLiteral("accesstoken"),      QStringLiteral("refreshtoken"),
            QStringLiteral("oauthidtoken"),     QStringLiteral("oauthaccesstoken"),
            QStringLiteral("postbody"),         QStringLiteral("authorization"),
            QStringLiteral("account_id"),       QStringLiteral("mac"),
            QStringLiteral("parent"),           QStringLiteral("parent_mac"),
            QStringLiteral("sub_account"),      QStringLiteral("device_id"),
            QStringLiteral("source_id"),        QStringLiteral("pubsub_token"),
            QStringLiteral("identifier"),       QStringLiteral("contact_identifier"),
            QStringLiteral("conversation_id"),  QStringLiteral("inbox_id"),
            QStringLiteral("contact_id"),       QStringLiteral("chat_id"),
            QStringLiteral("socket_id"),
        };
        set.unite(secretkeys::tunnelCredentials());
        return set;
    }();
    return keys;
}

// Reply headers that say how the reply is framed and nothing about the user; every other
// header (tokens, cookies, ids, tracing) is masked.
const QSet<QString>& plainReplyHeaders() {
    static const QSet<QString> names{
        QStringLiteral("content-type"),
        QStringLiteral("content-length"),
        QStringLiteral("content-encoding"),
        QStringLiteral("content-language"),
        QStringLiteral("transfer-encoding"),
        QStringLiteral("connection"),
        QStringLiteral("keep-alive"),
        QStringLiteral("date"),
        QStringLiteral("server"),
        QStringLiteral("cache-control"),
        QStringLiteral("expires"),
        QStringLiteral("last-modified"),
        QStringLiteral("age"),
        QStringLiteral("vary"),
        QStringLiteral("accept-ranges"),
    };
    return names;
}

// Masked header values worth learning: a token that the reply hands over can come back later.
bool headerCarriesCredential(const QString& name) {
    static const QRegularExpression words(QStringLiteral("token|auth|key|secret|session|cookie"));
    return words.match(name).hasMatch();
}

// Path segments that follow these words are the chat's inbox, contact and conversation ids.
const QSet<QString>& idParents() {
    static const QSet<QString> words{QStringLiteral("inboxes"), QStringLiteral("contacts"),
                                     QStringLiteral("conversations")};
    return words;
}

// A device hash (32 hex digits) or a device id (hash, "_", 64 hex digits).
bool looksLikeDeviceIdentity(const QString& segment) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{32}(_[0-9A-Fa-f]{64})?$"));
    return pattern.match(segment).hasMatch();
}

// A text body too long to write whole: its start, unless it is JSON (whose members cannot be
// masked in a cut piece), and its length.
QString longTextBody(const QString& text) {
    const QString size = QStringLiteral("<%1 characters, too long to log>").arg(text.size());
    const QString start = text.left(64).trimmed();
    if (start.startsWith(u'{') || start.startsWith(u'[')) return size;
    qsizetype cut = HttpLogMasker::kLoggedHead;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QStringLiteral("... ") + size;
}

QString halveIndent(const QByteArray& fourSpaced) {
    QStringList lines = QString::fromUtf8(fourSpaced).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == QLatin1Char(' ')) ++spaces;
        line.remove(0, spaces / 2);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

bool HttpLogMasker::isSecretKey(const QString& key) {
    return secretKeys().contains(key.toLower());
}

QString HttpLogMasker::indentedJson(const QJsonValue& value) {
    if (value.isObject())
        return halveIndent(QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented));
    if (value.isArray())
        return halveIndent(QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented));
    // A scalar: the compact form of a one-element array without its brackets.
    const QByteArray compact = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(compact.mid(1, compact.size() - 2));
}

void HttpLogMasker::learn(const QJsonValue& value, int depth) const {
    if (!m_logger || depth > jsonguard::kMaxDepth) return;
    if (value.isString()) {
        m_logger->learnSecret(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) learn(element, depth + 1);
    } else if (value.isObject()) {
        // Only the credential members of a map under a credential name are learned: its other
        // members ("type": "salamander") would mask ordinary words everywhere.
        maskJson(value, depth + 1);
    }
}

void HttpLogMasker::learnCredentials(const QJsonValue& value, int depth) const {
    if (!m_logger || depth >= jsonguard::kMaxDepth) return;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (isSecretKey(it.key()))
                learn(it.value(), depth + 1);
            else
                learnCredentials(it.value(), depth + 1);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) learnCredentials(element, depth + 1);
    }
}

QJsonValue HttpLogMasker::maskJson(const QJsonValue& value) const {
    return maskJson(value, 0);
}

QJsonValue HttpLogMasker::maskJson(const QJsonValue& value, int depth) const {
    // Decoded JSON from outside never nests this deep (it is refused before decoding); a value
    // built another way is cut here rather than walked without end.
    if ((value.isObject() || value.isArray()) && depth >= jsonguard::kMaxDepth) return kMask;
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (isSecretKey(it.key())) {
                if (it.value().isNull() || it.value().isUndefined()) continue;
                learn(it.value(), depth + 1);
                it.value() = kMask;
            } else if (it.value().isObject() || it.value().isArray()) {
                it.value() = maskJson(it.value(), depth + 1);
            }
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) array[i] = maskJson(array.at(i), depth + 1);
        return array;
    }
    return value;
}

QString HttpLogMasker::url(const QUrl& url) const {
    QUrl masked = url;
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    QStringList out;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        const bool afterIdWord = i > 0 && idParents().contains(segments[i - 1].toLower());
        if (!segment.isEmpty() && (afterIdWord || looksLikeDeviceIdentity(segment)))
            out << kMask;
        else
            out << segment;
    }
    masked.setPath(out.join(QLatin1Char('/')), QUrl::TolerantMode);
    if (url.hasQuery()) {
        QUrlQuery query(url);
        QUrlQuery result;
        for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded)) {
            if (isSecretKey(key) && !value.isEmpty()) {
                if (m_logger) m_logger->learnSecret(QUrl::fromPercentEncoding(value.toUtf8()));
                result.addQueryItem(key, kMask);
            } else {
                result.addQueryItem(key, value);
            }
        }
        masked.setQuery(result);
    }
    return masked.toString();
}

QString HttpLogMasker::requestData(const HttpRequest& request) const {
    const HttpBody& body = request.body;
    switch (body.kind) {
        case HttpBody::Kind::none:
            return {};
        case HttpBody::Kind::json:
            return indentedJson(maskJson(body.json));
        case HttpBody::Kind::form: {
            QJsonObject fields;
            for (const auto& [name, value] : body.fields) fields.insert(name, value);
            return indentedJson(maskJson(fields));
        }
        case HttpBody::Kind::bytes: {
            if (body.bytes.isEmpty()) return {};
            const QJsonDocument doc = jsonguard::parseDocument(body.bytes);
            if (doc.isObject()) return indentedJson(maskJson(doc.object()));
            if (doc.isArray()) return indentedJson(maskJson(doc.array()));
            if (!body.contentType.toLower().startsWith("text/"))
                return QStringLiteral("<%1 bytes>").arg(body.bytes.size());
            const QString text = QString::fromUtf8(body.bytes);
            return text.size() > kMaxLoggedBody ? longTextBody(text) : text;
        }
        case HttpBody::Kind::multipart: {
            QJsonObject fields;
            for (const MultipartPart& part : body.parts) {
                if (part.fileName.isEmpty())
                    fields.insert(part.name, QString::fromUtf8(part.value));
                else
                    fields.insert(part.name, QStringLiteral("<file %1>").arg(part.fileName));
            }
            return indentedJson(maskJson(fields));
        }
    }
    return {};
}

bool HttpLogMasker::isTokenReply(const HttpResponse& response) const {
    // The OAuth token exchange sends the client secret in a form; its reply (tokens, or an
    // error) is never written.
    if (response.request.body.kind == HttpBody::Kind::form) {
        for (const auto& field : response.request.body.fields)
            if (field.first == u"client_secret") return true;
    }
    if (response.data.isObject()) {
        const QJsonObject object = response.data.toObject();
        for (const QString& key : object.keys()) {
            const QString lower = key.toLower();
            if (lower == u"access_token" || lower == u"id_token" || lower == u"refresh_token" ||
                lower == u"idtoken" || lower == u"refreshtoken")
                return true;
        }
    }
    return false;
}

QString HttpLogMasker::responseData(const HttpResponse& response) const {
    if (!response.hasData()) return {};
    if (isTokenReply(response)) {
        // Its tokens are credentials wherever they appear later.
        if (response.data.isObject()) maskJson(response.data);
        return kMask;
    }
    if (response.data.isString()) {
        // JSON sent under another content type is masked like any JSON reply.
        const QString text = response.data.toString();
        if (text.size() > kMaxLoggedBody) return longTextBody(text);
        if (const auto json = jsonguard::parseValue(text.toUtf8());
            json && (json->isObject() || json->isArray()))
            return indentedJson(maskJson(*json));
        return text;
    }
    if (response.body.size() > kMaxLoggedBody) {
        // Its credentials are still learned, so they are masked wherever they show up later.
        learnCredentials(response.data, 0);
        return QStringLiteral("<JSON of %1 bytes, too long to log>").arg(response.body.size());
    }
    return indentedJson(maskJson(response.data));
}

QString HttpLogMasker::responseHeaders(const HttpResponse& response) const {
    if (response.headers.isEmpty()) return {};
    QJsonObject headers;
    for (const auto& [name, value] : response.headers) {
        const QString key = QString::fromLatin1(name).toLower();
        QString text = QString::fromUtf8(value);
        if (!plainReplyHeaders().contains(key)) {
            if (m_logger && headerCarriesCredential(key)) m_logger->learnSecret(text);
            text = kMask;
        }
        if (headers.contains(key))
            headers.insert(key, headers.value(key).toString() + QStringLiteral(", ") + text);
        else
            headers.insert(key, text);
    }
    return indentedJson(headers);
}

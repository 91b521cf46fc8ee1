// The control calls under "/__control/": the in-process test controls, over HTTP, for tests
// that run the backend as a process.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "dev_backend.h"

namespace devbackend {

namespace {

// Serializes one logged request for the "requests" command. The body is decoded as UTF-8, so bytes
// that are not valid UTF-8 do not come through unchanged.
QJsonObject requestToJson(const Request& request) {
    QJsonObject headers;
    // Lower-cased names let a test look a header up without knowing the client's spelling;
    // insert() replaces, so a repeated header shows its last value.
    for (const auto& [name, value] : request.headers)
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    return {
        {QStringLiteral("method"), request.method},
        {QStringLiteral("path"), request.path},
        {QStringLiteral("query"), request.query.toString(QUrl::FullyEncoded)},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("body"), QString::fromUtf8(request.body)},
        {QStringLiteral("port"), int(request.port)},
    };
}

Reply controlError(const QString& message) {
    return Reply::json(QJsonObject{{QStringLiteral("error"), message}}, 400);
}

}  // namespace

QString DevBackend::controlPrefix() {
    return QStringLiteral("/__control/");
}

Reply DevBackend::handleControl(const Request& request) {
    // Relies on the path starting with the prefix, which handleRequest() checks first:
    // "/__control/reset" gives "reset". A body that is no JSON object reads as an empty one, so
    // the defaults below apply.
    const QString command = request.path.mid(controlPrefix().size());
    const QJsonObject body = request.jsonBody();
    const QString path = body.value(u"path").toString();

    // The one command that reads, so it has to come before the POST check.
    if (command == u"requests" && request.method == u"GET") {
        QJsonArray list;
        for (const Request& r : m_requests) list.append(requestToJson(r));
        return Reply::json(list);
    }
    if (request.method != u"POST") return controlError(QStringLiteral("unknown control call"));

    if (command == u"reset") {
        reset();
    } else if (command == u"reply") {
        if (path.isEmpty()) return controlError(QStringLiteral("path is required"));
        Reply reply;
        reply.status = body.value(u"status").toInt(200);
        reply.contentType =
            body.value(u"contentType").toString(QStringLiteral("application/json")).toUtf8();
        // An object or array is sent as compact JSON and a string as its bare text, without
        // quotes. A number, boolean, null or missing value gives an empty body.
        const QJsonValue content = body.value(u"body");
        if (content.isObject())
            reply.body = QJsonDocument(content.toObject()).toJson(QJsonDocument::Compact);
        else if (content.isArray())
            reply.body = QJsonDocument(content.toArray()).toJson(QJsonDocument::Compact);
        else
            reply.body = content.toString().toUtf8();
        // Without a method the reply answers every method on that path.
        setReply(body.value(u"method").toString(QStringLiteral("*")), path, reply);
    } else if (command == u"delay") {
        if (path.isEmpty()) return controlError(QStringLiteral("path is required"));
        // A missing "ms" reads as 0, which removes the delay.
        setDelay(path, body.value(u"ms").toInt());
    } else if (command == u"port") {
        const int port = body.value(u"port").toInt();
        const QString mode = body.value(u"mode").toString(QStringLiteral("normal"));
        // Checked as int before the cast below, since 65536 would wrap to port 0 in a quint16.
        if (port <= 0 || port > 65535) return controlError(QStringLiteral("port is required"));
        // The mode is resolved fully before setPortMode(), so an unknown name leaves the port as
        // it was.
        PortMode portMode = PortMode::normal;
        if (mode == u"stall")
            portMode = PortMode::stall;
        else if (mode == u"status")
            portMode = PortMode::failWithStatus;
        else if (mode == u"close")
            portMode = PortMode::closeConnection;
        else if (mode != u"normal")
            return controlError(QStringLiteral("unknown mode"));
        setPortMode(quint16(port), portMode, body.value(u"status").toInt(503));
    } else if (command == u"sheet") {
        // An empty string still counts as sheet text; only a missing or non-string value brings
        // the generated list back.
        const QJsonValue text = body.value(u"text");
        if (text.isString())
            setSheetText(text.toString().toUtf8());
        else
            clearSheetText();
    } else if (command == u"stall") {
        if (path.isEmpty()) return controlError(QStringLiteral("path is required"));
        // Leaving "stall" out turns stalling on; false lifts it and releases the requests held.
        setStall(path, body.value(u"stall").toBool(true));
    } else {
        return controlError(QStringLiteral("unknown control call"));
    }
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

}  // namespace devbackend

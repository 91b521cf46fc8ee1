/*
 * Runs a local HTTP server that answers from registered routes and can be told to misbehave per
 * port or per path. handleRequest() copies each request into a shared Pending, logs it and passes
 * it to dispatch(), which may hold, delay, fail or drop it before replyFor() picks a canned reply
 * or a route and send() writes it. Held requests wait in m_stalled and go through dispatch() again
 * when a stall is lifted, so settings must change before the release. Control calls skip the log
 * and all these settings.
 */
#include "dev_backend.h"

#include "backend_routes.h"
#include "chat_routes.h"
#include "routes_google_auth.h"
#include "routes_update.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QMetaEnum>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace devbackend {

namespace {

// Shared by the route and reportedEvents(), so both recognize the same paths.
const QString kReporterStorePattern = QStringLiteral("/api/{project}/store/");

// The enum key is upper-cased, so Get becomes "GET"; a value without a single key gives "UNKNOWN".
QString methodName(QHttpServerRequest::Method method) {
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QString::fromLatin1(key).toUpper() : QStringLiteral("UNKNOWN");
}

// The wildcard counts only on the wanted side.
bool methodMatches(const QString& wanted, const QString& actual) {
    return wanted == u"*" || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

// Each byte becomes two hex digits, so randomHex(16) returns 32 characters.
QByteArray randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw) c = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

// One piece of a reply's body; with chunked framing when the reply goes without a length. An
// empty piece only ends the headers (a zero-size chunk would end the body).
void writeBodyPart(QHttpServerResponder& responder, const QByteArray& part, bool chunked) {
    // Chunk sizes are written in hexadecimal: a 26-byte part is preceded by "1a".
    if (chunked && !part.isEmpty())
        responder.writeBody(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
    else
        responder.writeBody(part);
}

void endBody(QHttpServerResponder& responder, bool chunked) {
    // The zero-size chunk tells the client that the body is complete; with a Content-Length the
    // byte count already does.
    if (chunked) responder.writeBody("0\r\n\r\n");
}

}  // namespace

// ---- Request / Reply ----

QByteArray Request::header(const QByteArray& name) const {
    // Names compare without regard to case and the first match wins. A missing header and an empty
    // one both return an empty array.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QJsonObject Request::jsonBody() const {
    // Invalid JSON or a top-level array gives an empty object, so callers need no error path.
    return QJsonDocument::fromJson(body).object();
}

Reply Reply::json(const QJsonObject& object, int status) {
    return text(QJsonDocument(object).toJson(QJsonDocument::Compact), status, "application/json");
}

Reply Reply::json(const QJsonArray& array, int status) {
    return text(QJsonDocument(array).toJson(QJsonDocument::Compact), status, "application/json");
}

Reply Reply::text(const QByteArray& body, int status, const QByteArray& contentType) {
    Reply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

// ---- internals ----

struct DevBackend::Pattern {
    // Kept as written, because the setters find an earlier entry to replace by comparing this
    // text.
    QString source;
    QRegularExpression regex;
    // Placeholder names in the order of the regex's capture groups; matches() pairs them by index.
    QStringList names;

    // Turns a path pattern into an anchored regex: "/api/{project}/store/" matches "/api/7/store/"
    // with project = "7", but not "/api/7/store/x".
    explicit Pattern(const QString& pattern) : source(pattern) {
        static const QRegularExpression placeholder(
            QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
        QString expr = QStringLiteral("^");
        qsizetype last = 0;
        for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
            const auto match = it.next();
            // Literal text between placeholders is escaped, so a dot in a path matches only a dot.
            expr += QRegularExpression::escape(pattern.mid(last, match.capturedStart() - last));
            // A placeholder takes one whole, non-empty path segment and cannot run across a slash.
            expr += QStringLiteral("([^/]+)");
            names << match.captured(1);
            last = match.capturedEnd();
        }
        expr += QRegularExpression::escape(pattern.mid(last)) + QStringLiteral("$");
        regex.setPattern(expr);
    }

    bool matches(const QString& path, QMap<QString, QString>* params = nullptr) const {
        const auto match = regex.match(path);
        if (!match.hasMatch()) return false;
        // Group 0 is the whole match, so the first name belongs to group 1.
        if (params)
            for (int i = 0; i < names.size(); ++i) params->insert(names[i], match.captured(i + 1));
        return true;
    }
};

struct DevBackend::Route {
    QString method;
    Pattern pattern;
    RouteHandler handler;
};

struct DevBackend::CannedReply {
    QString method;
    Pattern pattern;
    Reply reply;
};

// Used for both delays and stalls: the value is milliseconds in m_delays, while in m_stalls the
// entry's presence is what counts.
struct DevBackend::PathSetting {
    Pattern pattern;
    int value = 0;
};

// A request waiting for its answer. The socket may go away meanwhile (client gave up), so it
// is watched; the responder never touches the socket on destruction.
struct DevBackend::Pending {
    // An own copy of the request data, since the answer may be written long after handleRequest()
    // has returned.
    Request request;
    // Emptied once the answer is finished or the connection is dropped; send() takes an empty one
    // as nothing left to write.
    std::optional<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
};

// ---- DevBackend ----

DevBackend::DevBackend(QObject* parent) : QAbstractHttpServer(parent) {
    addDefaultRoutes();
}

// Defined here, where the nested types declared in the class are complete and their containers can
// be destroyed.
DevBackend::~DevBackend() = default;

// Port 0 lets the system choose a free port, so callers should use the returned number. A return
// of 0 means that listening failed.
quint16 DevBackend::listen(quint16 port) {
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

QList<quint16> DevBackend::ports() const {
    QList<quint16> result;
    for (const QTcpServer* server : servers()) result << server->serverPort();
    return result;
}

// Port 0 stands for the first listening port; with none listening, the URL carries port 0.
QString DevBackend::baseUrl(quint16 port) const {
    if (port == 0) {
        const auto all = ports();
        port = all.isEmpty() ? 0 : all.first();
    }
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Routes added later take precedence, because replyFor() searches from the end.
void DevBackend::addRoute(const QString& method, const QString& pathPattern, RouteHandler handler) {
    m_routes.push_back({method, Pattern(pathPattern), std::move(handler)});
}

void DevBackend::setReply(const QString& method, const QString& pathPattern, const Reply& reply) {
    // Replaces only an entry with the same method and pattern text. "GET" and "*" for one path can
    // coexist, and the one set last wins.
    std::erase_if(m_replies, [&](const CannedReply& c) {
        return c.method == method && c.pattern.source == pathPattern;
    });
    m_replies.push_back({method, Pattern(pathPattern), reply});
}

void DevBackend::setDelay(const QString& pathPattern, int delayMs) {
    // The old entry goes first, so setting a path again replaces its delay, and zero or less just
    // removes it.
    std::erase_if(m_delays, [&](const PathSetting& s) { return s.pattern.source == pathPattern; });
    if (delayMs > 0) m_delays.push_back({Pattern(pathPattern), delayMs});
}

void DevBackend::setStall(const QString& pathPattern, bool stall) {
    // The entry must be gone before releaseStalled(), or the held requests would match it and be
    // stalled again.
    std::erase_if(m_stalls, [&](const PathSetting& s) { return s.pattern.source == pathPattern; });
    if (stall)
        m_stalls.push_back({Pattern(pathPattern), 1});
    else
        releaseStalled();
}

void DevBackend::setPortMode(quint16 port, PortMode mode, int status) {
    if (mode == PortMode::normal)
        m_portModes.remove(port);
    else
        m_portModes.insert(port, {mode, status});
    // Releases every held request, not just this port's; those still covered by another stall are
    // simply queued again by dispatch().
    if (mode != PortMode::stall) releaseStalled();
}

DevBackend::PortMode DevBackend::portMode(quint16 port) const {
    return m_portModes.value(port, {PortMode::normal, 0}).first;
}

void DevBackend::setSheetText(const QByteArray& text) {
    m_sheetText = text;
}

void DevBackend::clearSheetText() {
    m_sheetText.reset();
}

int DevBackend::stalledCount() const {
    int count = 0;
    for (const auto& pending : m_stalled)
        if (pending->socket && pending->socket->state() == QAbstractSocket::ConnectedState) ++count;
    return count;
}

// Returns settings and the request log to their starting state; routes stay. The release comes
// last, so that held requests meet no stall, delay or port mode and get their normal answers.
void DevBackend::reset() {
    m_replies.clear();
    m_delays.clear();
    m_stalls.clear();
    m_portModes.clear();
    m_sheetText.reset();
    m_rollSeriesDays = 2;
    m_requests.clear();
    releaseStalled();
}

// The method may be "*", but the path is compared literally, without placeholders. Results come
// oldest first.
QList<Request> DevBackend::requests(const QString& method, const QString& path) const {
    QList<Request> result;
    for (const Request& r : m_requests)
        if (methodMatches(method, r.method) && r.path == path) result << r;
    return result;
}

QList<QJsonObject> DevBackend::reportedEvents() const {
    const Pattern store(kReporterStorePattern);
    QList<QJsonObject> result;
    for (const Request& r : m_requests)
        if (r.method == u"POST" && store.matches(r.path)) result << r.jsonBody();
    return result;
}

// Order matters where patterns overlap: a route registered further down wins over one above it.
void DevBackend::addDefaultRoutes() {
    addRoute(QStringLiteral("GET"), QStringLiteral("/healthcheck"), [](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });
    // The public spreadsheet that lists further API domains, exported as CSV.
    addRoute(QStringLiteral("GET"), QStringLiteral("/spreadsheets/d/{id}/export"),
             [this](const Request& r) {
                 if (r.query.queryItemValue(QStringLiteral("format")) != u"csv")
                     return Reply::text("unsupported format", 400);
                 // A text set by a test, even an empty one, replaces the generated list.
                 if (m_sheetText) return Reply::text(*m_sheetText, 200, "text/csv; charset=utf-8");
                 QByteArray lines;
                 // Built on each request, so ports opened later are listed too, one base URL per
                 // line.
                 for (quint16 port : ports()) lines += baseUrl(port).toUtf8() + "\r\n";
                 return Reply::text(lines, 200, "text/csv; charset=utf-8");
             });
    // The error reporter's store endpoint; the body is kept in the request log.
    addRoute(QStringLiteral("POST"), kReporterStorePattern, [](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("id"), QString::fromLatin1(randomHex(16))}});
    });
    // The product's backend paths with their plausible data.
    addBackendRoutes(*this);
    addGoogleAuthRoutes(*this);
    // The support chat's REST paths and its socket, under the chat link's path.
    addChatRoutes(*this);
    addUpdateRoutes(*this);
}

bool DevBackend::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // The chat socket: Qt hands the connection to the WebSocket side only when the request is
    // taken here without an answer.
    if (takesWebSocketUpgrade(*this, request)) return true;
    // Shared, because the stalled list or a timer may have to keep it alive after this function
    // returns.
    auto pending = std::make_shared<Pending>();
    Request& r = pending->request;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.query = request.query();
    r.headers = request.headers();
    r.body = request.body();
    // The local port tells which listening server took the request; port modes are looked up by
    // it.
    r.port = socket->localPort();
    pending->responder.emplace(makeResponder(request, socket));
    pending->socket = socket;

    // Answered ahead of the log and dispatch(), so a test can still lift a stall on the very port
    // it is calling.
    if (r.path.startsWith(controlPrefix())) {
        send(pending, handleControl(r));
        return true;
    }

    // Logged before dispatch, so requests that are stalled or dropped show up as well. The copy is
    // taken before route matching and therefore has no params.
    m_requests << r;
    Q_EMIT requestReceived(r.method, r.path);
    dispatch(std::move(pending));
    return true;
}

void DevBackend::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // handleRequest() takes every request; this only satisfies the interface.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// Decides a request's fate in a fixed order: port mode, path stall, path delay, answer. It also
// runs for released requests, which are judged by the settings of that moment.
void DevBackend::dispatch(std::shared_ptr<Pending> pending) {
    const auto portMode = m_portModes.constFind(pending->request.port);
    if (portMode != m_portModes.constEnd()) {
        switch (portMode->first) {
            case PortMode::stall:
                m_stalled << pending;
                return;
            // The failure is sent at once; path stalls, delays and canned replies have no say on
            // such a port.
            case PortMode::failWithStatus:
                send(pending, Reply::json(QJsonObject{{QStringLiteral("detail"),
                                                       QStringLiteral("Domain unavailable")}},
                                          portMode->second));
                return;
            case PortMode::closeConnection:
                if (m_logEnabled) {
                    std::printf("%s %s -> closed\n", qPrintable(pending->request.method),
                                qPrintable(pending->request.path));
                    std::fflush(stdout);
                }
                // No status line is written: the client sees its connection drop instead of an
                // HTTP error.
                pending->responder.reset();
                if (pending->socket) pending->socket->abort();
                return;
            case PortMode::normal:
                break;
        }
    }
    const QString& path = pending->request.path;
    for (const PathSetting& stall : m_stalls) {
        if (stall.pattern.matches(path)) {
            m_stalled << pending;
            return;
        }
    }
    // The first matching delay in the order they were set applies; delays do not add up.
    for (const PathSetting& delay : m_delays) {
        if (delay.pattern.matches(path)) {
            // With the backend as context object, the callback does not run once the backend is
            // destroyed. The captured pointer keeps the request alive until then.
            QTimer::singleShot(delay.value, this, [this, pending] { answer(pending); });
            return;
        }
    }
    answer(pending);
}

void DevBackend::answer(const std::shared_ptr<Pending>& pending) {
    send(pending, replyFor(pending->request));
}

// Canned replies come before routes, and in both lists the newest match wins. With "/a/{id}" added
// before "/a/x", a request for "/a/x" reaches the second.
Reply DevBackend::replyFor(Request& request) const {
    for (auto it = m_replies.rbegin(); it != m_replies.rend(); ++it)
        if (methodMatches(it->method, request.method) && it->pattern.matches(request.path))
            return it->reply;
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        QMap<QString, QString> params;
        if (methodMatches(it->method, request.method) &&
            it->pattern.matches(request.path, &params)) {
            // Set only for the route that matched, just before its handler reads them.
            request.params = params;
            return it->handler(request);
        }
    }
    return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not Found")}}, 404);
}

void DevBackend::releaseStalled() {
    // The list is emptied before the loop because dispatch() may append to m_stalled again;
    // looping over the member itself would break the iteration.
    const auto stalled = std::exchange(m_stalled, {});
    for (const auto& pending : stalled) dispatch(pending);
}

void DevBackend::send(const std::shared_ptr<Pending>& pending, const Reply& reply) {
    if (m_logEnabled) {
        std::printf("%s %s -> %d\n", qPrintable(pending->request.method),
                    qPrintable(pending->request.path), reply.status);
        std::fflush(stdout);
    }
    // The client may have left during a stall or delay; the answer is then dropped, though the log
    // line above is still printed.
    if (!pending->socket || !pending->socket->isOpen() || !pending->responder) return;

    QHttpServerResponder& responder = *pending->responder;
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    if (!reply.contentType.isEmpty()) responder.writeHeader("Content-Type", reply.contentType);
    for (const auto& [name, value] : reply.headers) responder.writeHeader(name, value);
    // Without a length the body must be chunked, so that the client can tell where it ends.
    if (reply.withLength)
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    else
        responder.writeHeader("Transfer-Encoding", "chunked");
    // From here sendPaced() owns the rest of the answer, including ending the body and resetting
    // the responder.
    if (reply.bytesPerSecond > 0) {
        sendPaced(pending, reply);
        return;
    }
    writeBodyPart(responder, reply.body, !reply.withLength);
    endBody(responder, !reply.withLength);
    pending->responder.reset();
}

void DevBackend::sendPaced(const std::shared_ptr<Pending>& pending, const Reply& reply) {
    // Headers go out at once, as a real server's would before a slow body.
    pending->responder->writeBody(QByteArray());
    // The timer is the socket's child: a client that goes away takes the pacing with it. Each
    // tick sends what the rate allows by now, so late ticks do not slow the download down.
    auto* timer = new QTimer(pending->socket);
    // Started before the lambda copies it, so each tick measures from the moment the headers were
    // sent.
    QElapsedTimer clock;
    clock.start();
    // Body and rate are captured by value because the reply is only a reference that ends with the
    // caller; "sent" carries the progress from tick to tick.
    timer->callOnTimeout(
        timer, [timer, pending, clock, body = reply.body, rate = reply.bytesPerSecond,
                chunked = !reply.withLength, sent = qint64(0)]() mutable {
            // deleteLater() is needed since this runs inside the timer's own callback, and
            // deleting it directly would destroy the lambda while it executes.
            const auto stop = [&] {
                timer->stop();
                timer->deleteLater();
                pending->responder.reset();
            };
            if (!pending->socket || pending->socket->state() != QAbstractSocket::ConnectedState) {
                stop();
                return;
            }
            // Bytes owed by now, capped at the body size: at 1000 bytes per second, 150 ms allow
            // 150 bytes. The arithmetic is in double, so a large rate times the elapsed time
            // cannot overflow an integer.
            const auto due =
                qint64(std::min(double(body.size()), double(rate) * clock.elapsed() / 1000));
            // A low rate may owe nothing yet: 10 bytes per second give 0 whole bytes after 50 ms.
            if (due > sent) {
                writeBodyPart(*pending->responder, body.mid(sent, due - sent), chunked);
                sent = due;
            }
            // Also true on the first tick for an empty body, which then ends without any data.
            if (sent == body.size()) {
                endBody(*pending->responder, chunked);
                stop();
            }
        });
    // A tick every 50 ms sets how finely the body is split, not its overall rate.
    timer->start(50);
}

}  // namespace devbackend

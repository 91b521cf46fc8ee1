/*
 * Serves the browser's redirect over a loopback TCP server and turns it into an outcome. A new
 * socket waits in m_unanswered with its partial request and a deadline; onReadyRead gathers bytes
 * until the headers end, answer splits the target, and resolveCallback picks the page and outcome.
 * The outcome goes to complete, which keeps the first one and signals from the event loop. An
 * entry leaves m_unanswered before its reply is written, so the deadline, the connection limit and
 * close act only on sockets still waiting.
 */
#include "presentation/bloc/auth/google_auth_listener.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

#include "core/utils/time/clock.h"

namespace {

// A browser's request line and headers fit easily; anything larger is not a redirect.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

}  // namespace

GoogleAuthListener::GoogleAuthListener(QString expectedState, std::function<QString()> languageCode,
                                       QObject* parent)
    : QObject(parent),
      m_expectedState(std::move(expectedState)),
      m_languageCode(std::move(languageCode)),
      m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &GoogleAuthListener::onNewConnection);
}

GoogleAuthListener::~GoogleAuthListener() {
    close();
}

bool GoogleAuthListener::listen(quint16 port) {
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool GoogleAuthListener::isListening() const {
    return m_server->isListening();
}

quint16 GoogleAuthListener::port() const {
    return m_server->serverPort();
}

QString GoogleAuthListener::errorString() const {
    return m_server->errorString();
}

void GoogleAuthListener::complete(Result result) {
    if (m_result) return;
    m_result = std::move(result);
    if (m_completionQueued) return;
    m_completionQueued = true;
    // With this as the context object, the queued call is discarded if the listener is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT completed(); }, Qt::QueuedConnection);
}

// Sockets already answered are no longer in the map, so their page can still go out. They are
// children of m_server, though, and end with the listener.
void GoogleAuthListener::close() {
    m_server->close();
    // The keys are copied first because drop erases from m_unanswered, which would invalidate the
    // iterator of a loop over it.
    std::vector<QTcpSocket*> sockets;
    for (const auto& [socket, waiting] : m_unanswered) sockets.push_back(socket);
    for (QTcpSocket* socket : sockets) drop(socket);
}

void GoogleAuthListener::drop(QTcpSocket* socket) {
    // Erasing the entry also destroys its deadline timer. A socket that was answered or dropped
    // before is not found, so a late call leaves it alone.
    if (m_unanswered.erase(socket) == 0) return;
    // Must come before abort, which can emit disconnected at once and run the handler that erases
    // and deletes the socket too.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void GoogleAuthListener::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Makes room before adding: with arrivals 1 to 16 waiting, the 17th connection drops
        // number 1.
        if (int(m_unanswered.size()) >= kMaxWaitingConnections) {
            const auto oldest = std::min_element(
                m_unanswered.begin(), m_unanswered.end(),
                [](const auto& a, const auto& b) { return a.second.arrival < b.second.arrival; });
            drop(oldest->first);
        }
        // The socket may be deleted before the deadline or its queued call runs; the guard is null
        // by then.
        QPointer<QTcpSocket> guarded(socket);
        Waiting waiting;
        waiting.arrival = ++m_arrivals;
        waiting.deadline = Clock::instance().startTimer(kRequestTimeLimit, false, [this, guarded] {
            // Not from inside the timer's own call: dropping ends the timer.
            QMetaObject::invokeMethod(
                this,
                [this, guarded] {
                    if (guarded) drop(guarded);
                },
                Qt::QueuedConnection);
        });
        m_unanswered.emplace(socket, std::move(waiting));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Covers both a browser that leaves early, where the erase ends the deadline, and an
        // answered socket, where the erase finds nothing and only the deletion matters.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_unanswered.erase(socket);
            socket->deleteLater();
        });
    }
}

void GoogleAuthListener::onReadyRead(QTcpSocket* socket) {
    auto it = m_unanswered.find(socket);
    if (it == m_unanswered.end()) {
        socket->readAll();  // already answered: the rest is of no interest
        return;
    }
    // A request may arrive in several pieces, so the bytes are collected until the blank line that
    // ends the headers.
    it->second.request += socket->readAll();
    const QByteArray request = it->second.request;
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Checked only while the headers are incomplete: 16384 bytes without their end still wait,
        // one more gets 431.
        if (request.size() > kMaxRequestBytes) {
            m_unanswered.erase(it);
            respond(socket, 431, "text/plain; charset=utf-8", {});
        }
        return;
    }
    m_unanswered.erase(it);
    // "GET /callback?code=a&state=b HTTP/1.1" gives three parts, the middle one being the target.
    // Headers and body are not looked at.
    const QByteArray requestLine = request.left(request.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !parts[1].startsWith('/') || !parts[2].startsWith("HTTP/")) {
        respond(socket, 400, "text/plain; charset=utf-8", {});
        return;
    }
    answer(socket, parts[0], parts[1]);
}

GoogleAuthListener::CallbackAnswer GoogleAuthListener::resolveCallback(
    const QString& path, const QString& query, const QString& expectedState) {
    if (path != kCallbackPath) return {.status = 404};
    const QUrlQuery items(query);
    const bool hasCode = items.hasQueryItem(QStringLiteral("code"));
    const bool hasError = items.hasQueryItem(QStringLiteral("error"));
    if (!hasCode && !hasError) return {.status = 400};
    // Decoded once: a code holding "%2F" arrives as "/", as Google meant it.
    const QString state = items.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // An empty expected state matches nothing, so a redirect that lacks a state cannot pass by
    // comparing equal to it.
    if (expectedState.isEmpty() || state != expectedState) return {.status = 400};

    const QString code = items.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    const QString error = items.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // A non-empty code wins even if an error is present as well. An empty code without an error
    // falls through to failed with an empty text.
    if (hasCode && !code.isEmpty())
        return {.page = GoogleAuthPage::success, .result = Result{Outcome::code, code}};
    if (error == u"access_denied")
        return {.page = GoogleAuthPage::cancelled, .result = Result{Outcome::cancelled, error}};
    return {.page = GoogleAuthPage::error, .result = Result{Outcome::failed, error}};
}

void GoogleAuthListener::answer(QTcpSocket* socket, const QByteArray& method,
                                const QByteArray& target) {
    Q_UNUSED(method);
    // "/callback?code=a" gives the path "/callback" and the query "code=a"; without a question
    // mark the query is empty.
    const qsizetype mark = target.indexOf('?');
    const QString path = QString::fromUtf8(mark < 0 ? target : target.left(mark));
    const QString query = mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
    const CallbackAnswer decided = resolveCallback(path, query, m_expectedState);
    if (!decided.page) {
        respond(socket, decided.status, "text/plain; charset=utf-8", {});
        return;
    }
    const QString language = m_languageCode ? m_languageCode() : QStringLiteral("en");
    respond(socket, 200, "text/html; charset=utf-8",
            googleAuthHtml(*decided.page, language).toUtf8());
    // The page goes out first; a later request still gets its page but decides nothing.
    if (decided.result) complete(*decided.result);
}

void GoogleAuthListener::respond(QTcpSocket* socket, int status, const QByteArray& contentType,
                                 const QByteArray& body) {
    // Content-Length counts the bytes of the encoded body, not characters, so Cyrillic text must
    // already be UTF-8 here.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                      "\r\nContent-Type: " + contentType +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    // Lets pending bytes go out before closing, unlike abort in drop; the disconnected handler
    // then deletes the socket.
    socket->disconnectFromHost();
}

#include "moc_google_auth_listener.cpp"

/*
 * Talks to the chat service over HTTP, for contacts, conversations and outgoing messages, and over
 * a web socket that brings incoming messages to a stream. The HTTP calls share send and its
 * errors. The socket runs in a cycle: connectSocket opens and subscribes, handleFrame filters
 * frames into m_messages, and a drop passes through onSocketEnded, handleDisconnect and tearDown
 * to scheduleReconnect, which starts connectSocket again. m_socket marks the current connection
 * and m_closed stops the cycle. Closing or destruction can happen while connectSocket or
 * handleDisconnect is suspended, so the state is checked again before a reconnect.
 */
#include "data/datasource/remote/chat/chat_api.h"

#include <qcoro/qcorosignal.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QWebSocket>
#include <stdexcept>

#include "core/config/http/http_types.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/json/json_reader.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/time/clock.h"

using namespace std::chrono_literals;

namespace {

// The wait is the same before each new attempt; it does not grow, and attempts are not counted.
constexpr auto kReconnectDelay = 2s;
// How long a closing socket may take to finish its closing handshake before it is cut.
constexpr auto kCloseGrace = 5s;

// Fails like a thrown text: its text form is the message alone.
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Ends once a socket's attempt to open is over, either way; `opened` tells which.
class SocketOpenWatch : public QObject {
    Q_OBJECT
public:
    // Several signals can report one outcome, for instance an error followed by the unconnected
    // state, so all of them lead to finish and the first one decides. Destruction of the socket
    // counts as a failed attempt, so a waiting coroutine is not left hanging.
    explicit SocketOpenWatch(QWebSocket* socket) {
        connect(socket, &QWebSocket::connected, this, [this] { finish(true); });
        connect(socket, &QWebSocket::disconnected, this, [this] { finish(false); });
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this] { finish(false); });
        connect(socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
            if (s == QAbstractSocket::UnconnectedState) finish(false);
        });
        connect(socket, &QObject::destroyed, this, [this] { finish(false); });
    }
    // To be read before awaiting finished: if the outcome came before the wait began, the signal
    // has passed and the wait would not end.
    bool done = false;
    bool opened = false;

Q_SIGNALS:
    void finished();

private:
    void finish(bool result) {
        if (done) return;
        // Both fields are set before the signal, because the waiting coroutine may resume inside
        // the emit and read them at once.
        done = true;
        opened = result;
        Q_EMIT finished();
    }
};

// Ends once a socket is unconnected (or gone), or after the grace time, when it is cut.
class SocketCloseWatch : public QObject {
    Q_OBJECT
public:
    explicit SocketCloseWatch(QWebSocket* socket) {
        connect(socket, &QWebSocket::disconnected, this, &SocketCloseWatch::finish);
        connect(socket, &QWebSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
            if (s == QAbstractSocket::UnconnectedState) finish();
        });
        connect(socket, &QObject::destroyed, this, &SocketCloseWatch::finish);
        m_grace =
            Clock::instance().startTimer(kCloseGrace, false, [this, socket = QPointer(socket)] {
                // Queued: the socket's signals must not run inside the clock's callback.
                QMetaObject::invokeMethod(
                    this,
                    [this, socket] {
                        // Aborting may itself emit signals that lead to finish; the call after it
                        // then returns at the done check. The QPointer covers a socket deleted
                        // before this queued call runs.
                        if (socket) socket->abort();
                        finish();
                    },
                    Qt::QueuedConnection);
            });
    }
    bool done = false;

Q_SIGNALS:
    void finished();

private:
    void finish() {
        if (done) return;
        done = true;
        Q_EMIT finished();
    }
    std::unique_ptr<ClockTimer> m_grace;
};

// The conversations of a contact in an inbox, on the chat service.
QString conversationsAddress(const QString& inboxId, const QString& contactId) {
    // Inbox "7" and contact "abc" give the chat base followed by
    // "/public/api/v1/inboxes/7/contacts/abc/conversations".
    return ChatApi::contactsAddress(ApiConstant::chatLink(), inboxId) + QLatin1Char('/') +
           apiurl::segment(contactId) + QStringLiteral("/conversations");
}

QString conversationAddress(const QString& inboxId, const QString& contactId,
                            const QString& chatId) {
    return conversationsAddress(inboxId, contactId) + QLatin1Char('/') + apiurl::segment(chatId);
}

// Received file names are used as file names later: keep only a safe base name.
void sanitiseAttachment(ChatMessageModel& message) {
    if (message.attachment)
        message.attachment->fileName = ChatApi::safeFileName(message.attachment->fileName);
}

// A conversation reply: none when it has no body.
std::optional<ChatResponseModel> chatFromReply(const HttpResponse& response) {
    // Callers get nullopt for an empty reply, which keeps it apart from a conversation that has no
    // messages.
    if (!response.hasData()) return std::nullopt;
    ChatResponseModel chat = ChatResponseModel::fromJson(
        JsonReader::fromValue(response.data, "ChatResponseModel").object());
    // The names get the same treatment as those handleFrame receives, so history and live messages
    // agree.
    for (ChatMessageModel& message : chat.messages) sanitiseAttachment(message);
    return chat;
}

// Deletes the watches through the event loop. The coroutine can resume from inside a watch's own
// finished signal, and a plain delete would then destroy the object while it is still emitting.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

// The listener registration on the open socket.
struct ChatApi::Subscription {
    QList<QMetaObject::Connection> connections;
    // Destroying the object is what ends listening, so resetting m_subscription cuts its handlers
    // at once.
    ~Subscription() {
        for (const auto& connection : connections) QObject::disconnect(connection);
    }
};

ChatApi::ChatApi(HttpClient& client, AppLogger& logger, DioService& dioService, QObject* parent)
    : QObject(parent),
      m_requester(client, dioService, QStringLiteral("chat_api")),
      m_logger(logger),
      m_messages(new ChatMessageStream(this)) {}

ChatApi::~ChatApi() {
    // Set before the abort below, which may let a waiting connectSocket resume; its
    // scheduleReconnect then does nothing. The listeners go before the abort too, so its signals
    // do not reach onSocketEnded during destruction.
    m_closed = true;
    m_subscription.reset();
    m_reconnectTimer.reset();
    if (m_socket) m_socket->abort();
}

bool ChatApi::isReconnectPending() const {
    // A timer that has fired stays in the member until it is replaced or reset, so the pointer
    // alone does not mean a reconnect is waiting.
    return m_reconnectTimer && m_reconnectTimer->isActive();
}

QString ChatApi::contactsAddress(const QString& base, const QString& inboxId) {
    return base + QStringLiteral("/public/api/v1/inboxes/") + apiurl::segment(inboxId) +
           QStringLiteral("/contacts");
}

QString ChatApi::socketAddress(const QString& base) {
    // A base with another scheme, or one written in capitals, keeps it and only gains "/cable".
    QString address = base;
    // Only the scheme at the front is swapped: the first "https" (or "http") of the base.
    if (address.startsWith(u"https"))
        address.replace(0, 5, QStringLiteral("wss"));
    else if (address.startsWith(u"http"))
        address.replace(0, 4, QStringLiteral("ws"));
    return address + QStringLiteral("/cable");
}

// QJsonDocument writes arrays and objects but no bare string, so each text is wrapped in a
// one-element array and the brackets are cut off: abc becomes ["abc"], then "abc" with its quotes
// and any escapes.
QString ChatApi::subscribeFrame(const QString& pubsubToken) {
    // The identifier is itself a JSON text, with its members in this order (QJsonObject would
    // sort them), and the account id a number.
    const QString token =
        QString::fromUtf8(QJsonDocument(QJsonArray{pubsubToken}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    const QString identifier = QStringLiteral(R"({"channel":"RoomChannel","pubsub_token":)") +
                               token + QStringLiteral(R"(,"account_id":2})");
    // The second round of quoting escapes the quotes inside the identifier, so the frame carries
    // it as a string and not as a nested object.
    const QString quotedIdentifier =
        QString::fromUtf8(QJsonDocument(QJsonArray{identifier}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    return QStringLiteral(R"({"command":"subscribe","identifier":)") + quotedIdentifier +
           QLatin1Char('}');
}

// Reduces a received name to one usable file name; the order of steps matters, as each works on
// what the one before left. "dir/a?.txt" gives "a.txt", while "dir/" has nothing after the slash
// and gives "attachment".
QString ChatApi::safeFileName(const QString& name) {
    static const QString kFallback = QStringLiteral("attachment");
    // Windows reserves these names whatever their case and even with an extension, so "nul.txt"
    // counts as well.
    static const QRegularExpression kDeviceName(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    constexpr int kMaxLength = 200;

    // Both separators: a name made for Windows may carry backslashes.
    QString base = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    QString clean;
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        // Characters Windows does not allow in file names; the slashes are already gone with the
        // directory part.
        if (QStringLiteral("<>:\"|?*").contains(c)) continue;
        clean += c;
    }
    clean = clean.trimmed();
    // Windows drops trailing dots and blanks, so "..", "." and "a. " would name something else.
    while (!clean.isEmpty() &&
           (clean.endsWith(QLatin1Char('.')) || clean.endsWith(QLatin1Char(' '))))
        clean.chop(1);
    // Checked after the trimming, since a name such as "..." becomes empty only there.
    if (clean.isEmpty()) return kFallback;
    // Done after characters were removed, because that can produce a reserved name: "NU?L" becomes
    // "NUL" and then "_NUL".
    if (kDeviceName.match(clean).hasMatch()) clean.prepend(QLatin1Char('_'));
    if (clean.size() > kMaxLength) {
        const int dot = clean.lastIndexOf(QLatin1Char('.'));
        // Only an ending of at most 16 characters, dot included, counts as an extension, and a dot
        // in first place does not start one. A 300-character name ending in ".pdf" keeps its first
        // 196 characters plus ".pdf", 200 in all.
        const QString extension = dot > 0 && clean.size() - dot <= 16 ? clean.mid(dot) : QString();
        clean = clean.left(kMaxLength - extension.size()) + extension;
    }
    return clean;
}

void ChatApi::learnSecret(const QString& value) {
    // An empty text occurs in every log line, so it is not registered as a secret.
    if (!value.isEmpty()) m_logger.addSecret(value);
}

QCoro::Task<HttpResponse> ChatApi::send(HttpRequest request, QString logName) {
    HttpResponse response = co_await m_requester.sendAccepting2xx(std::move(request), logName);
    // Stricter than the call above and plainer than ApiRequester::send: a 201 raises "Unexpected
    // error" without the status, as a runtime_error instead of an AppException.
    if (response.statusCode != 200) fail(QStringLiteral("Unexpected error"));
    co_return response;
}

QCoro::Task<std::optional<QJsonObject>> ChatApi::createContact(QString inboxId,
                                                               QString identifier) {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(contactsAddress(ApiConstant::chatLink(), inboxId));
    // With an empty identifier the request goes out without a body.
    if (!identifier.isEmpty()) {
        // The identifier is the user id's short form: a credential, masked wherever it is logged.
        learnSecret(identifier);
        request.body = HttpBody::fromJson(QJsonObject{
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("name"), identifier},
        });
    }
    const QString logName = QStringLiteral("createContact");
    const HttpResponse response = co_await send(std::move(request), logName);
    if (!response.hasData()) co_return std::nullopt;
    const QJsonObject contact = JsonReader::fromValue(response.data, "ChatContact").object();
    // Registered before the contact is handed out, so the caller cannot log these values ahead of
    // the logger knowing them. A missing or non-string member is skipped.
    for (const QString& key : {QStringLiteral("source_id"), QStringLiteral("pubsub_token")}) {
        const QJsonValue value = contact.value(key);
        if (value.isString()) learnSecret(value.toString());
    }
    co_return contact;
}

QCoro::Task<std::optional<ChatResponseModel>> ChatApi::createChat(QString contactId,
                                                                  QString inboxId) {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(conversationsAddress(inboxId, contactId));
    const QString logName = QStringLiteral("createChat");
    const HttpResponse response = co_await send(std::move(request), logName);
    const std::optional<ChatResponseModel> chat = chatFromReply(response);
    co_return chat;
}

QCoro::Task<std::optional<ChatResponseModel>> ChatApi::getChat(QString chatId, QString contactId,
                                                               QString inboxId) {
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(conversationAddress(inboxId, contactId, chatId));
    const QString logName = QStringLiteral("getChat");
    const HttpResponse response = co_await send(std::move(request), logName);
    const std::optional<ChatResponseModel> chat = chatFromReply(response);
    co_return chat;
}

QCoro::Task<> ChatApi::sendMessage(QString chatId, QString contactId, QString inboxId,
                                   QString content) {
    HttpRequest request;
    request.method = "POST";
    request.url =
        QUrl(conversationAddress(inboxId, contactId, chatId) + QStringLiteral("/messages"));
    request.body = HttpBody::fromJson(QJsonObject{{QStringLiteral("content"), content}});
    const QString logName = QStringLiteral("sendMessage");
    // The reply is dropped, and handleFrame skips the echo of the contact's own messages, so what
    // is sent here does not appear in m_messages.
    co_await send(std::move(request), logName);
}

QCoro::Task<> ChatApi::sendFile(QString chatId, QString contactId, ChatAttachmentModel attachment,
                                QString inboxId) {
    // An unreadable file is the caller's failure, not a network one.
    {
        // Opened only as a test and closed at the end of the block; the part below carries the
        // path, not the content. dataUrl is used as a local path here.
        QFile file(attachment.dataUrl);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot open file ") + attachment.dataUrl + QStringLiteral(": ") +
                 file.errorString());
    }
    MultipartPart part;
    part.name = QStringLiteral("attachments[]");
    part.fileName = attachment.fileName;
    part.filePath = attachment.dataUrl;

    HttpRequest request;
    request.method = "POST";
    request.url =
        QUrl(conversationAddress(inboxId, contactId, chatId) + QStringLiteral("/messages"));
    request.body = HttpBody::fromParts({part});
    const QString logName = QStringLiteral("sendFile");
    co_await send(std::move(request), logName);
}

QCoro::Task<> ChatApi::connectSocket(QString pubsubToken) {
    // A second call does nothing while a socket exists, even one still opening, because m_socket
    // is set before the first suspension.
    if (m_socket) co_return;
    // Makes the object usable again after closeSocket, and allows reconnects again.
    m_closed = false;
    m_reconnectTimer.reset();
    learnSecret(pubsubToken);

    const QPointer<ChatApi> self(this);
    QString failure;
    try {
        const QUrl url(socketAddress(ApiConstant::chatLink()));
        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // Stored before opening, so that tearDown can find and cut an attempt that is still under
        // way.
        m_socket = socket;
        // Created before open(), so an outcome reported during that call is caught; the done check
        // then skips the wait.
        std::unique_ptr<SocketOpenWatch, DeleteLater> watch(new SocketOpenWatch(socket));
        socket->open(url);
        if (!watch->done) co_await qCoro(watch.get(), &SocketOpenWatch::finished);
        // From here on members are touched only if the object outlived the wait.
        if (!self) co_return;
        // Torn down (closed or disposed) while the attempt was under way.
        if (m_socket != socket) co_return;
        if (!watch->opened) fail(QStringLiteral("Socket connection error"));

        // Nothing suspends between this and the connections below, so the event loop cannot
        // deliver a reply frame before its listener exists.
        socket->sendTextMessage(subscribeFrame(pubsubToken));

        // Listeners are attached only after a successful opening; a failed attempt is thus handled
        // by the catch below alone and schedules one reconnect, not two.
        auto subscription = std::make_unique<Subscription>();
        subscription->connections << connect(socket, &QWebSocket::textMessageReceived, this,
                                             &ChatApi::handleFrame);
        // The lambda carries its own socket so that onSocketEnded can tell a signal of an earlier
        // connection from one of the current.
        subscription->connections << connect(
            socket, &QWebSocket::disconnected, this,
            [this, socket, pubsubToken] { onSocketEnded(socket, pubsubToken); });
        subscription->connections << connect(
            socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket, pubsubToken] { onSocketEnded(socket, pubsubToken); });
        m_subscription = std::move(subscription);
        m_logger.debug(QStringLiteral("chat_api connectSocket Socket is opened"));
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self) co_return;
    m_logger.error(QStringLiteral("chat_api connectSocket error ") + failure);
    if (m_socket) {
        m_socket->abort();
        m_socket->deleteLater();
        // Must be null again, or the reconnect's connectSocket would return at its first check.
        m_socket = nullptr;
    }
    scheduleReconnect(pubsubToken);
}

void ChatApi::onSocketEnded(QWebSocket* socket, const QString& pubsubToken) {
    if (socket != m_socket) return;
    // An error and the end usually come together: the first one ends the registration.
    m_subscription.reset();
    // A signal handler cannot await, so the teardown runs detached. It clears m_socket before its
    // first suspension, and a further signal from the same socket then fails the comparison above.
    runDetached(handleDisconnect(pubsubToken), QStringLiteral("chat_api disconnect"));
}

QCoro::Task<> ChatApi::handleDisconnect(QString pubsubToken) {
    const QPointer<ChatApi> self(this);
    co_await tearDown();
    if (!self) co_return;
    // If closeSocket or dispose ran during the wait, m_closed is set and this schedules nothing.
    scheduleReconnect(pubsubToken);
}

QCoro::Task<> ChatApi::tearDown() {
    // The registration goes first so that closing our own socket is not taken for a drop.
    m_subscription.reset();
    const QPointer<QWebSocket> socket = m_socket;
    // Cleared before the wait, so a suspended connectSocket sees that its socket was given up and
    // leaves quietly, and a new connection can start while the old one closes.
    m_socket = nullptr;
    const QPointer<ChatApi> self(this);
    if (socket) {
        // Only an open connection gets a closing handshake, bounded by the grace time; a socket in
        // another state is cut at once.
        if (socket->state() == QAbstractSocket::ConnectedState) {
            std::unique_ptr<SocketCloseWatch, DeleteLater> watch(new SocketCloseWatch(socket));
            socket->close();
            if (!watch->done) co_await qCoro(watch.get(), &SocketCloseWatch::finished);
        } else {
            socket->abort();
        }
        if (socket) socket->deleteLater();
    }
    if (!self) co_return;
    m_reconnectTimer.reset();
}

void ChatApi::scheduleReconnect(const QString& pubsubToken) {
    if (m_closed) return;
    // Assigning replaces an earlier timer, so at most one is held.
    m_reconnectTimer = Clock::instance().startTimer(kReconnectDelay, false, [this, pubsubToken] {
        // Queued: connectSocket replaces this very timer, which must not go away while it fires.
        QMetaObject::invokeMethod(
            this,
            [this, pubsubToken] {
                // Checked again because the socket may be closed between the timer firing and this
                // queued call.
                if (m_closed) return;
                runDetached(connectSocket(pubsubToken), QStringLiteral("chat_api connectSocket"));
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<> ChatApi::closeSocket() {
    // Set before tearDown, so a handleDisconnect still waiting does not reconnect once it resumes.
    m_closed = true;
    co_await tearDown();
    m_logger.debug(QStringLiteral("chat_api closeSocket Socket is closed"));
}

QCoro::Task<> ChatApi::dispose() {
    m_closed = true;
    const QPointer<ChatApi> self(this);
    co_await tearDown();
    if (!self) co_return;
    // Closing the stream is what sets this apart from closeSocket, after which connectSocket may
    // be used again.
    m_messages->close();
}

// Exceptions end here in the log: one bad frame neither stops the later ones nor escapes into Qt's
// signal delivery.
void ChatApi::handleFrame(const QString& frame) {
    try {
        QJsonParseError parseError;
        const QJsonDocument document = jsonguard::parseDocument(frame.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            fail(QStringLiteral("FormatException: ") + parseError.errorString());
        if (!document.isObject())
            throw TypeError(QStringLiteral("socket frame: expected an object"));
        // Welcome, pings and subscription confirmations carry no message object.
        const QJsonValue message = document.object().value(QStringLiteral("message"));
        if (!message.isObject()) return;
        const QJsonObject event = message.toObject();
        if (event.value(QStringLiteral("event")).toString() != u"message.created") return;
        const QJsonValue data = event.value(QStringLiteral("data"));
        if (!data.isObject())
            throw TypeError(QStringLiteral("socket message: \"data\" is not an object"));
        // Type 0 is the contact's own message, echoed back by the service.
        const QJsonValue type = data.toObject().value(QStringLiteral("message_type"));
        if (type.isDouble() && type.toDouble() == 0) return;
        ChatMessageModel received = ChatMessageModel::fromJson(data.toObject());
        sanitiseAttachment(received);
        m_messages->add(received);
    } catch (...) {
        m_logger.error(QStringLiteral("chat_api Socket _onMessage error ") +
                       describeCurrentException());
    }
}

#include "chat_api.moc"

#include "moc_chat_api.cpp"

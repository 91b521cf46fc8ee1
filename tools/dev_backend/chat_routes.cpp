/*
 * Simulates a support chat entirely in memory: visitors create contacts, conversations and
 * messages over HTTP, and new messages are pushed to them over WebSockets. A client first creates
 * a contact, then uses the returned token to subscribe on the socket and the returned source id to
 * address its conversations. Visitor and operator messages both end in addMessage, which stores
 * the message and then publishes it to the sockets subscribed with that contact's token. The
 * service is a named child of the backend, and that is how the free functions at the end find it.
 * Contacts, conversations, attachments and received frames last until reset() or the end of the
 * service.
 */
#include "chat_routes.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtHttpServer/QHttpServerRequest>
#include <QtWebSockets/QWebSocket>
#include <memory>

#include "dev_backend.h"

namespace devbackend {

namespace {

// Each name in braces is the key under which handlers read that path segment from request.params,
// so renaming one here means renaming it there. The longer patterns are built from the shorter
// ones and must stay below them, because these constants are initialized in order of definition.
const QString kContacts = QStringLiteral("/chat/public/api/v1/inboxes/{inbox}/contacts");
const QString kConversations = kContacts + QStringLiteral("/{contact}/conversations");
const QString kConversation = kConversations + QStringLiteral("/{conversation}");
const QString kMessages = kConversation + QStringLiteral("/messages");
const QString kAttachment = QStringLiteral("/chat/attachments/{id}/{name}");
const QString kOperatorControl = QStringLiteral("/chat/__control/operator_message");
// Not a route: acceptSockets and takesWebSocketUpgrade compare the request path with it exactly,
// so "/chat/cable/" does not match.
const QString kSocketPath = QStringLiteral("/chat/cable");

Reply notFound() {
    return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not Found")}}, 404);
}

Reply badRequest(const QString& detail) {
    return Reply::json(QJsonObject{{QStringLiteral("detail"), detail}}, 400);
}

// The alphabet leaves out l, I, O, 0 and 1, which are easily confused. The "- 1" keeps the
// string's terminating zero byte out of the draw, as bounded() excludes its upper limit.
QString randomToken(int length) {
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString token;
    for (int i = 0; i < length; ++i)
        token +=
            QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return token;
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    // Empty for a plain form field; createMessage accepts an "attachments[]" part only when this
    // is set.
    QString fileName;
    QByteArray contentType;
    // The raw bytes between the blank line and the next delimiter, without the line break that
    // belongs to the delimiter.
    QByteArray data;
};

// Cuts the boundary out of a Content-Type value and strips optional quotes. For example,
// multipart/form-data; boundary="abc"; charset=utf-8 is first cut to "abc" with its quotes, then
// to abc. The result is empty when there is no boundary, which createMessage answers with 400.
QByteArray boundaryOf(const QByteArray& contentType) {
    const int at = contentType.indexOf("boundary=");
    if (at < 0) return {};
    QByteArray boundary = contentType.mid(at + 9);
    const int end = boundary.indexOf(';');
    if (end >= 0) boundary.truncate(end);
    boundary = boundary.trimmed();
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    return boundary;
}

// Finds only the quoted form, key="value", and returns a null string when it is absent. Without a
// closing quote the length becomes -1, which makes mid() take the rest of the header.
QString dispositionValue(const QByteArray& disposition, const QByteArray& key) {
    const QByteArray marker = key + "=\"";
    const int at = disposition.indexOf(marker);
    if (at < 0) return {};
    const int start = at + marker.size();
    const int end = disposition.indexOf('"', start);
    return QString::fromUtf8(disposition.mid(start, end < 0 ? -1 : end - start));
}

// Walks from delimiter to delimiter, with position at the start of one on each pass. The boundary
// must not be empty, or any "--" in the body would count as a delimiter. A part with no blank line
// after its headers or no delimiter after its data ends the walk and is dropped, while the parts
// before it are kept.
QList<FormPart> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    QList<FormPart> parts;
    const QByteArray delimiter = "--" + boundary;
    int position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--") break;  // the closing delimiter
        if (body.mid(position, 2) == "\r\n") position += 2;
        const int headersEnd = body.indexOf("\r\n\r\n", position);
        if (headersEnd < 0) break;
        // The search includes the line break before the delimiter, so that break stays out of the
        // data. It starts right after the blank line, so a part with no content matches at once
        // and gets zero bytes.
        const int next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0) break;
        FormPart part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes. Header names are lowercased before the comparison because their case carries no
        // meaning.
        for (const QByteArray& line : body.mid(position, headersEnd - position).split('\n')) {
            const QByteArray header = line.trimmed();
            const int colon = header.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = dispositionValue(value, "name");
                part.fileName = dispositionValue(value, "filename");
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts << part;
        // Skips the two bytes of the line break so that position is again at the "--" of the
        // delimiter, as the top of the loop expects.
        position = next + 2;
    }
    return parts;
}

}  // namespace

// Making the backend the parent ties the service's life to it, which matters because the route
// handlers hold a bare pointer to the service.
ChatService::ChatService(DevBackend& backend) : QObject(&backend) {
    // chatService() searches for exactly this name, so the two strings must change together.
    setObjectName(QStringLiteral("devbackend_chat_service"));
    addRoutes(backend);
    acceptSockets(backend);
    connect(&m_pingTimer, &QTimer::timeout, this, &ChatService::sendPing);
    setPingInterval(3000);
}

ChatService::~ChatService() {
    for (const Socket& entry : std::as_const(m_sockets))
        if (entry.socket) entry.socket->abort();
}

// The interval is in milliseconds. The timer is stopped first, so zero or a negative value turns
// pings off.
void ChatService::setPingInterval(int ms) {
    m_pingTimer.stop();
    if (ms > 0) m_pingTimer.start(ms);
}

void ChatService::addRoutes(DevBackend& backend) {
    backend.addRoute(QStringLiteral("POST"), kContacts,
                     [this](const Request& r) { return createContact(r); });
    backend.addRoute(QStringLiteral("POST"), kConversations,
                     [this](const Request& r) { return createConversation(r); });
    backend.addRoute(QStringLiteral("GET"), kConversations,
                     [this](const Request& r) { return listConversations(r); });
    backend.addRoute(QStringLiteral("GET"), kConversation,
                     [this](const Request& r) { return getConversation(r); });
    backend.addRoute(QStringLiteral("POST"), kMessages,
                     [this](const Request& r) { return createMessage(r); });
    backend.addRoute(QStringLiteral("GET"), kMessages,
                     [this](const Request& r) { return listMessages(r); });
    backend.addRoute(QStringLiteral("GET"), kAttachment,
                     [this](const Request& r) { return getAttachment(r); });
    backend.addRoute(QStringLiteral("POST"), kOperatorControl,
                     [this](const Request& r) { return controlOperatorMessage(r); });
}

// QAbstractHttpServer hands over every WebSocket upgrade on the backend's ports (any path)
// once a slot is connected to newWebSocketConnection; only "/chat/cable" is kept.
void ChatService::acceptSockets(DevBackend& backend) {
    connect(&backend, &QAbstractHttpServer::newWebSocketConnection, this, [this, &backend] {
        // One signal may stand for several waiting connections, so the queue is drained on each
        // call.
        while (backend.hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> pending = backend.nextPendingWebSocketConnection();
            if (!pending) break;
            // Ownership moves from the unique_ptr to the QObject parent. Without the release, the
            // socket would be destroyed at the end of this pass.
            QWebSocket* socket = pending.release();
            socket->setParent(this);
            // A refused socket never enters m_sockets and has no disconnected handler, so its
            // deletion is scheduled here.
            if (socket->requestUrl().path() != kSocketPath) {
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                              QStringLiteral("unknown socket path"));
                socket->deleteLater();
                continue;
            }
            // The entry is added before the handlers are connected, so handleFrame can find it
            // from the first frame on. It starts without subscriptions.
            m_sockets.append(Socket{socket, {}, {}});
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, socket](const QString& frame) { handleFrame(socket, frame); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket] {
                // removeIf returns how many entries it removed, so socketClosed is emitted only if
                // the socket was still listed.
                const auto removed = m_sockets.removeIf(
                    [socket](const Socket& entry) { return entry.socket == socket; });
                socket->deleteLater();
                if (removed) Q_EMIT socketClosed();
            });
            // The greeting is sent before socketOpened is emitted, so it precedes anything a slot
            // connected directly to that signal sends.
            socket->sendTextMessage(
                compact(QJsonObject{{QStringLiteral("type"), QStringLiteral("welcome")}}));
            Q_EMIT socketOpened();
        }
    });
}

// Records each text frame before looking at it, so malformed ones are kept too. Text that is not a
// JSON object parses to an empty object, has no command and gets no answer; the same goes for
// commands other than "subscribe".
void ChatService::handleFrame(QWebSocket* socket, const QString& frame) {
    m_receivedFrames << frame;
    Q_EMIT frameReceived(frame);
    const QJsonObject command = QJsonDocument::fromJson(frame.toUtf8()).object();
    const QString identifier = command.value(QStringLiteral("identifier")).toString();
    if (command.value(QStringLiteral("command")).toString() != u"subscribe") return;

    // The identifier is itself JSON packed into a string, such as
    // {"channel":"RoomChannel","pubsub_token":"abc"}, so it needs a second parse. The original
    // string is kept and echoed unchanged, since parsing and writing it again could alter the key
    // order.
    const QJsonObject channel = QJsonDocument::fromJson(identifier.toUtf8()).object();
    const QString token = channel.value(QStringLiteral("pubsub_token")).toString();
    // A token counts only if createContact issued it and reset() has not cleared it since. An
    // empty token fails because issued tokens have 24 characters.
    const bool known = std::any_of(m_contacts.cbegin(), m_contacts.cend(),
                                   [&](const Contact& c) { return c.pubsubToken == token; });
    const bool accepted =
        channel.value(QStringLiteral("channel")).toString() == u"RoomChannel" && known;
    for (Socket& entry : m_sockets) {
        if (entry.socket != socket) continue;
        // Repeating a subscription is confirmed again but stored once, otherwise each message
        // would arrive twice. The two lists are parallel: publish uses one index for both, so
        // always append to them together.
        if (accepted && !entry.identifiers.contains(identifier)) {
            entry.identifiers << identifier;
            entry.pubsubTokens << token;
        }
    }
    socket->sendTextMessage(compact(QJsonObject{
        {QStringLiteral("identifier"), identifier},
        {QStringLiteral("type"),
         accepted ? QStringLiteral("confirm_subscription") : QStringLiteral("reject_subscription")},
    }));
    if (accepted) Q_EMIT subscribed(token);
}

// Sends the message to every socket subscribed with the contact's token, including that of the
// visitor who wrote it, so clients receive their own messages back. Nothing is sent if the contact
// no longer exists.
void ChatService::publish(const Conversation& conversation, const QJsonObject& message) {
    QString token;
    for (const Contact& contact : std::as_const(m_contacts))
        if (contact.sourceId == conversation.sourceId && contact.inboxId == conversation.inboxId)
            token = contact.pubsubToken;
    if (token.isEmpty()) return;
    for (const Socket& entry : std::as_const(m_sockets)) {
        if (!entry.socket) continue;
        // A socket may hold the same token under two different identifiers; it then gets one frame
        // for each, carrying the matching identifier.
        for (int i = 0; i < entry.pubsubTokens.size(); ++i) {
            if (entry.pubsubTokens[i] != token) continue;
            entry.socket->sendTextMessage(compact(QJsonObject{
                {QStringLiteral("identifier"), entry.identifiers[i]},
                {QStringLiteral("message"),
                 QJsonObject{{QStringLiteral("event"), QStringLiteral("message.created")},
                             {QStringLiteral("data"), message}}},
            }));
        }
    }
}

int ChatService::openSockets() const {
    return int(std::count_if(m_sockets.cbegin(), m_sockets.cend(),
                             [](const Socket& entry) { return !entry.socket.isNull(); }));
}

// Counts sockets, not identifiers: a socket that subscribed twice with the same token counts once.
int ChatService::subscriptionCount(const QString& pubsubToken) const {
    int count = 0;
    for (const Socket& entry : m_sockets)
        if (entry.socket && entry.pubsubTokens.contains(pubsubToken)) ++count;
    return count;
}

// Reaches every listed socket, subscribed or not, and sends the text as given without checking
// that it is JSON.
void ChatService::broadcastFrame(const QString& frame) {
    for (const Socket& entry : std::as_const(m_sockets))
        if (entry.socket) entry.socket->sendTextMessage(frame);
}

void ChatService::sendPing() {
    broadcastFrame(compact(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("ping")},
        {QStringLiteral("message"), QDateTime::currentSecsSinceEpoch()},
    }));
}

void ChatService::dropSockets() {
    // Works on a copy because the disconnected handler removes entries from m_sockets, which must
    // not change the list being walked. Entries leave m_sockets only through that handler, not
    // here.
    const QList<Socket> sockets = m_sockets;
    for (const Socket& entry : sockets)
        if (entry.socket) entry.socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

// The id counters keep running, so ids handed out before a reset are not used again for new
// objects. Attachment links given out earlier answer 404 afterwards.
void ChatService::reset() {
    dropSockets();
    m_contacts.clear();
    m_conversations.clear();
    m_attachments.clear();
    m_receivedFrames.clear();
}

// The pointer leads into m_contacts, so do not keep it across an append or a clear, which can move
// or destroy the element.
ChatService::Contact* ChatService::findContact(const QString& inboxId, const QString& sourceId) {
    for (Contact& contact : m_contacts)
        if (contact.inboxId == inboxId && contact.sourceId == sourceId) return &contact;
    return nullptr;
}

// All three values must match, so a conversation is not found through another contact or inbox.
// The id is compared as text: "7" finds conversation 7, but "07" does not. The pointer is valid
// only until m_conversations changes.
ChatService::Conversation* ChatService::findConversation(const QString& inboxId,
                                                         const QString& sourceId,
                                                         const QString& conversationId) {
    for (Conversation& conversation : m_conversations)
        if (conversation.inboxId == inboxId && conversation.sourceId == sourceId &&
            QString::number(conversation.id) == conversationId)
            return &conversation;
    return nullptr;
}

// An unknown conversation and one without messages both give an empty array.
QJsonArray ChatService::messages(qint64 conversationId) const {
    for (const Conversation& conversation : m_conversations)
        if (conversation.id == conversationId) return conversation.messages;
    return {};
}

QJsonObject ChatService::contactJson(const Contact& contact) const {
    return {
        {QStringLiteral("id"), contact.id},
        {QStringLiteral("source_id"), contact.sourceId},
        {QStringLiteral("pubsub_token"), contact.pubsubToken},
        {QStringLiteral("name"), contact.name},
        {QStringLiteral("email"), QJsonValue::Null},
        {QStringLiteral("phone_number"), QJsonValue::Null},
    };
}

// Carries the whole message history, so listConversations returns every message of each
// conversation as well.
QJsonObject ChatService::conversationJson(const Conversation& conversation) const {
    return {
        {QStringLiteral("id"), conversation.id},
        {QStringLiteral("inbox_id"), conversation.inboxId},
        {QStringLiteral("status"), QStringLiteral("open")},
        {QStringLiteral("messages"), conversation.messages},
    };
}

// Type 0 is a message from the visitor and type 1 one from the operator. A null content becomes
// JSON null, while an empty but non-null string stays an empty string.
QJsonObject ChatService::addMessage(Conversation& conversation, int messageType,
                                    const QString& content, const QJsonArray& attachments) {
    QJsonObject sender{{QStringLiteral("id"), 1},
                       {QStringLiteral("name"), QStringLiteral("Support")},
                       {QStringLiteral("type"), QStringLiteral("user")}};
    // Visitor messages carry the contact as sender; all others, and those whose contact is not
    // found, keep the fixed "Support" sender.
    if (messageType == 0) {
        if (const Contact* contact = findContact(conversation.inboxId, conversation.sourceId))
            sender = {{QStringLiteral("id"), contact->id},
                      {QStringLiteral("name"), contact->name},
                      {QStringLiteral("type"), QStringLiteral("contact")}};
    }
    const qint64 id = m_nextMessageId++;
    QJsonObject message{
        {QStringLiteral("id"), id},
        {QStringLiteral("content"),
         content.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(content)},
        {QStringLiteral("message_type"), messageType},
        {QStringLiteral("content_type"), QStringLiteral("text")},
        {QStringLiteral("content_attributes"), QJsonObject{}},
        {QStringLiteral("created_at"), QDateTime::currentSecsSinceEpoch()},
        {QStringLiteral("conversation_id"), conversation.id},
        {QStringLiteral("sender"), sender},
    };
    if (!attachments.isEmpty()) {
        // toObject() returns a copy, so the attachments are collected in a new array once the
        // message id is known. A message without attachments has no "attachments" key at all.
        QJsonArray withIds;
        for (const QJsonValue& value : attachments) {
            QJsonObject attachment = value.toObject();
            attachment.insert(QStringLiteral("message_id"), id);
            withIds << attachment;
        }
        message.insert(QStringLiteral("attachments"), withIds);
    }
    // Stored before it is published, so a client that reacts to the event by listing messages
    // already finds it.
    conversation.messages << message;
    publish(conversation, message);
    return message;
}

// Returns an empty object when the conversation does not exist. The attachment URL is passed on as
// it is and nothing is put into m_attachments, though the attachment still takes an id from the
// shared counter.
QJsonObject ChatService::postOperatorMessage(qint64 conversationId, const QString& content,
                                             const QString& attachmentUrl) {
    for (Conversation& conversation : m_conversations) {
        if (conversation.id != conversationId) continue;
        QJsonArray attachments;
        if (!attachmentUrl.isEmpty())
            attachments << QJsonObject{{QStringLiteral("id"), m_nextAttachmentId++},
                                       {QStringLiteral("file_type"), QStringLiteral("file")},
                                       {QStringLiteral("data_url"), attachmentUrl},
                                       {QStringLiteral("thumb_url"), QString()}};
        return addMessage(conversation, 1, content, attachments);
    }
    return {};
}

// Every call creates a new contact with a fresh source id and token, even if the same identifier
// was sent before. Without a name, contact 3 is called "Visitor 3".
Reply ChatService::createContact(const Request& request) {
    const QJsonObject body = request.jsonBody();
    Contact contact;
    contact.id = m_nextContactId++;
    contact.inboxId = request.params.value(QStringLiteral("inbox"));
    contact.sourceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    contact.pubsubToken = randomToken(24);
    contact.identifier = body.value(QStringLiteral("identifier")).toString();
    contact.name = body.value(QStringLiteral("name")).toString();
    if (contact.name.isEmpty()) contact.name = QStringLiteral("Visitor %1").arg(contact.id);
    m_contacts << contact;
    return Reply::json(contactJson(contact));
}

// Does not reuse an existing conversation, so a contact can have several in one inbox.
Reply ChatService::createConversation(const Request& request) {
    const QString inboxId = request.params.value(QStringLiteral("inbox"));
    const QString sourceId = request.params.value(QStringLiteral("contact"));
    if (!findContact(inboxId, sourceId)) return notFound();
    Conversation conversation;
    conversation.id = m_nextConversationId++;
    conversation.inboxId = inboxId;
    conversation.sourceId = sourceId;
    m_conversations << conversation;
    return Reply::json(conversationJson(conversation));
}

Reply ChatService::listConversations(const Request& request) {
    const QString inboxId = request.params.value(QStringLiteral("inbox"));
    const QString sourceId = request.params.value(QStringLiteral("contact"));
    // Separates an unknown contact, answered with 404, from a known one without conversations,
    // which gets an empty array.
    if (!findContact(inboxId, sourceId)) return notFound();
    QJsonArray list;
    for (const Conversation& conversation : std::as_const(m_conversations))
        if (conversation.inboxId == inboxId && conversation.sourceId == sourceId)
            list << conversationJson(conversation);
    return Reply::json(list);
}

Reply ChatService::getConversation(const Request& request) {
    const Conversation* conversation =
        findConversation(request.params.value(QStringLiteral("inbox")),
                         request.params.value(QStringLiteral("contact")),
                         request.params.value(QStringLiteral("conversation")));
    if (!conversation) return notFound();
    return Reply::json(conversationJson(*conversation));
}

Reply ChatService::listMessages(const Request& request) {
    const Conversation* conversation =
        findConversation(request.params.value(QStringLiteral("inbox")),
                         request.params.value(QStringLiteral("contact")),
                         request.params.value(QStringLiteral("conversation")));
    if (!conversation) return notFound();
    return Reply::json(conversation->messages);
}

// Takes either a multipart form, which can carry files, or a JSON body with text only. The
// conversation is looked up first, so an unknown one gives 404 whatever the body holds.
Reply ChatService::createMessage(const Request& request) {
    Conversation* conversation =
        findConversation(request.params.value(QStringLiteral("inbox")),
                         request.params.value(QStringLiteral("contact")),
                         request.params.value(QStringLiteral("conversation")));
    if (!conversation) return notFound();

    const QByteArray contentType = request.header("Content-Type");
    if (contentType.startsWith("multipart/form-data")) {
        const QByteArray boundary = boundaryOf(contentType);
        if (boundary.isEmpty())
            return badRequest(QStringLiteral("multipart body without a boundary"));
        QString content;
        QJsonArray attachments;
        for (const FormPart& part : parseMultipart(request.body, boundary)) {
            // If several "content" parts are sent, the last one wins. Parts that match neither
            // branch are ignored.
            if (part.name == u"content") {
                content = QString::fromUtf8(part.data);
            } else if (part.name == u"attachments[]" && !part.fileName.isEmpty()) {
                const qint64 id = m_nextAttachmentId++;
                m_attachments.insert(id, Attachment{part.fileName, part.contentType, part.data});
                // The file name must be inserted last. Encoding turns "my file.txt" into
                // "my%20file.txt", and a later arg() call would take %20 for a place marker and
                // replace it.
                const QString url =
                    QStringLiteral("http://127.0.0.1:%1/chat/attachments/%2/%3")
                        .arg(request.port)
                        .arg(id)
                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(part.fileName)));
                attachments << QJsonObject{{QStringLiteral("id"), id},
                                           {QStringLiteral("file_type"), QStringLiteral("file")},
                                           {QStringLiteral("data_url"), url},
                                           {QStringLiteral("thumb_url"), QString()},
                                           {QStringLiteral("file_size"), qint64(part.data.size())}};
            }
        }
        // Either one is enough. A form with only a file passes a null string on, so the message's
        // content is JSON null.
        if (attachments.isEmpty() && content.isEmpty())
            return badRequest(QStringLiteral("a message needs content or attachments"));
        return Reply::json(
            addMessage(*conversation, 0, content.isEmpty() ? QString() : content, attachments));
    }

    // The value must be a JSON string: a number such as 5 is refused just like a missing or empty
    // value.
    const QJsonValue content = request.jsonBody().value(QStringLiteral("content"));
    if (!content.isString() || content.toString().isEmpty())
        return badRequest(QStringLiteral("content is required"));
    return Reply::json(addMessage(*conversation, 0, content.toString(), {}));
}

// Only the id selects the file; the name in the path is not compared with the stored one. The
// bytes go out with the type given at upload, or as a generic binary type if the part had none.
Reply ChatService::getAttachment(const Request& request) {
    const auto it =
        m_attachments.constFind(request.params.value(QStringLiteral("id")).toLongLong());
    if (it == m_attachments.constEnd()) return notFound();
    const QByteArray type =
        it->contentType.isEmpty() ? QByteArray("application/octet-stream") : it->contentType;
    return Reply::text(it->data, 200, type);
}

Reply ChatService::controlOperatorMessage(const Request& request) {
    const QJsonObject body = request.jsonBody();
    // Going through toVariant() lets conversation_id be the number 7 or the string "7". A stored
    // message always has fields, so an empty object can only mean that the conversation was not
    // found.
    const QJsonObject message =
        postOperatorMessage(body.value(QStringLiteral("conversation_id")).toVariant().toLongLong(),
                            body.value(QStringLiteral("content")).toString(),
                            body.value(QStringLiteral("attachment_url")).toString());
    if (message.isEmpty()) return notFound();
    return Reply::json(message);
}

// True only when the chat service exists, the Upgrade header says "websocket" in any letter case
// and the path is the chat socket's.
bool takesWebSocketUpgrade(DevBackend& backend, const QHttpServerRequest& request) {
    return chatService(backend) &&
           request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0 &&
           request.url().path() == kSocketPath;
}

// A second call does nothing and keeps the existing chats. The pointer from new is not stored
// because the constructor hands the object to the backend as its child.
void addChatRoutes(DevBackend& backend) {
    if (chatService(backend)) return;
    new ChatService(backend);
}

// Returns null until addChatRoutes has run for this backend. Only direct children are searched,
// which is where the constructor places the service.
ChatService* chatService(DevBackend& backend) {
    return backend.findChild<ChatService*>(QStringLiteral("devbackend_chat_service"),
                                           Qt::FindDirectChildrenOnly);
}

}  // namespace devbackend

#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

class QHttpServerRequest;
class QWebSocket;

namespace devbackend {

class DevBackend;
struct Request;
struct Reply;

// The support-chat service of the local backend: the public client interface (contacts,
// conversations, messages, attachments) under "/chat", and its Action Cable socket at
// "/chat/cable" on the same ports. Lives as a child of the backend; see CHAT.md.
class ChatService : public QObject {
    Q_OBJECT

public:
    static inline const QString kBasePath = QStringLiteral("/chat");

    explicit ChatService(DevBackend& backend);
    ~ChatService() override;

    struct Contact {
        qint64 id = 0;
        QString inboxId;
        QString sourceId;
        QString pubsubToken;
        QString identifier;
        QString name;
    };
    struct Conversation {
        qint64 id = 0;
        QString inboxId;
        QString sourceId;  // the contact's
        QJsonArray messages;
    };
    struct Attachment {
        QString fileName;
        QByteArray contentType;
        QByteArray data;
    };

    QList<Contact> contacts() const { return m_contacts; }
    QList<Conversation> conversations() const { return m_conversations; }
    // Messages of a conversation, oldest first; empty for an unknown one.
    QJsonArray messages(qint64 conversationId) const;

    // Adds a message of the support side (message type 1) to the conversation and pushes it to
    // the contact's subscribed sockets. `attachmentUrl` adds one attachment with that address.
    // Returns the message, or an empty object for an unknown conversation.
    QJsonObject postOperatorMessage(qint64 conversationId, const QString& content,
                                    const QString& attachmentUrl = {});

    // Socket control for tests.
    int openSockets() const;
    // Text frames the clients sent, oldest first.
    QStringList receivedFrames() const { return m_receivedFrames; }
    // Sockets subscribed to the room of this pubsub token.
    int subscriptionCount(const QString& pubsubToken) const;
    // Sends a raw text frame to every open socket.
    void broadcastFrame(const QString& frame);
    // A ping frame ({"type":"ping","message":<seconds>}) to every open socket.
    void sendPing();
    // Closes every socket from the server side (a drop, as the clients see it).
    void dropSockets();
    // Pings every `ms` milliseconds (3000 by default); 0 stops them.
    void setPingInterval(int ms);

    // Forgets contacts, conversations, attachments and recorded frames; drops the sockets.
    void reset();

Q_SIGNALS:
    void socketOpened();
    void socketClosed();
    void frameReceived(const QString& frame);
    void subscribed(const QString& pubsubToken);

private:
    struct Socket {
        QPointer<QWebSocket> socket;
        QStringList identifiers;   // subscribed identifiers, as the client sent them
        QStringList pubsubTokens;  // their tokens, in the same order
    };

    void addRoutes(DevBackend& backend);
    void acceptSockets(DevBackend& backend);
    void handleFrame(QWebSocket* socket, const QString& frame);
    void publish(const Conversation& conversation, const QJsonObject& message);

    Contact* findContact(const QString& inboxId, const QString& sourceId);
    Conversation* findConversation(const QString& inboxId, const QString& sourceId,
                                   const QString& conversationId);
    QJsonObject contactJson(const Contact& contact) const;
    QJsonObject conversationJson(const Conversation& conversation) const;
    QJsonObject addMessage(Conversation& conversation, int messageType, const QString& content,
                           const QJsonArray& attachments);

    Reply createContact(const Request& request);
    Reply createConversation(const Request& request);
    Reply listConversations(const Request& request);
    Reply getConversation(const Request& request);
    Reply createMessage(const Request& request);
    Reply listMessages(const Request& request);
    Reply getAttachment(const Request& request);
    Reply controlOperatorMessage(const Request& request);

    QList<Contact> m_contacts;
    QList<Conversation> m_conversations;
    QHash<qint64, Attachment> m_attachments;
    QList<Socket> m_sockets;
    QStringList m_receivedFrames;
    QTimer m_pingTimer;
    qint64 m_nextContactId = 1;
    qint64 m_nextConversationId = 1;
    qint64 m_nextMessageId = 1;
    qint64 m_nextAttachmentId = 1;
};

// True for a WebSocket upgrade that the backend's chat service takes over. Qt 6.4 hands an
// upgrade to the socket side only when handleRequest() returns true without answering it, so
// DevBackend::handleRequest() returns true at once for these.
bool takesWebSocketUpgrade(DevBackend& backend, const QHttpServerRequest& request);

// Adds the chat service to the backend; a second call changes nothing.
void addChatRoutes(DevBackend& backend);
// The backend's chat service; null before addChatRoutes().
ChatService* chatService(DevBackend& backend);

}  // namespace devbackend

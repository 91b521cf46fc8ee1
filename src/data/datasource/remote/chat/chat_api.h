#pragma once

#include <qcoro/qcorotask.h>

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>
#include <memory>
#include <optional>

#include "core/config/http/http_types.h"
#include "data/datasource/remote/api_request.h"
#include "data/datasource/remote/chat/chat_message_stream.h"
#include "data/models/chat_models.h"

class AppLogger;
class ClockTimer;
class DioService;
class HttpClient;

// The client of the support-chat service's public client interface: contacts, conversations,
// messages and attachments over the shared HTTP client, and one socket over which the support
// side's new messages arrive. The socket reconnects 2 s after a drop until it is closed.
class ChatApi : public QObject {
    Q_OBJECT

public:
    ChatApi(HttpClient& client, AppLogger& logger, DioService& dioService,
            QObject* parent = nullptr);
    ~ChatApi() override;

    // The contact's reply object (with "source_id" and "pubsub_token"); none when the reply has
    // no body. An empty identifier sends no body.
    QCoro::Task<std::optional<QJsonObject>> createContact(QString inboxId, QString identifier);
    // None when the reply has no body.
    QCoro::Task<std::optional<ChatResponseModel>> createChat(QString contactId, QString inboxId);
    QCoro::Task<std::optional<ChatResponseModel>> getChat(QString chatId, QString contactId,
                                                          QString inboxId);
    QCoro::Task<> sendMessage(QString chatId, QString contactId, QString inboxId, QString content);
    // Sends the file at the attachment's local path (`dataUrl`) under its `fileName`.
    QCoro::Task<> sendFile(QString chatId, QString contactId, ChatAttachmentModel attachment,
                           QString inboxId);

    // Opens the socket and subscribes to the contact's room; returns once the attempt is over
    // and never fails (a failure is logged and retried in 2 s).
    QCoro::Task<> connectSocket(QString pubsubToken);
    // Stops the socket and any reconnecting until the next connectSocket().
    QCoro::Task<> closeSocket();
    // closeSocket(), and the message stream ends for good.
    QCoro::Task<> dispose();

    ChatMessageStream& messagesStream() { return *m_messages; }

    bool isSocketOpen() const { return m_socket != nullptr; }
    bool isReconnectPending() const;

    // The service's addresses for a base address (the chat link).
    static QString contactsAddress(const QString& base, const QString& inboxId);
    // The first "https" of the base becomes "wss" (and "http" becomes "ws"), then "/cable".
    static QString socketAddress(const QString& base);
    // The subscribe command for the contact's room, as sent.
    static QString subscribeFrame(const QString& pubsubToken);
    // A received file's name reduced to a plain file name that cannot leave the folder it is
    // saved in: no folders, no characters Windows refuses, no device names, never empty.
    static QString safeFileName(const QString& name);

private:
    struct Subscription;

    // The chat's status rule over the shared conventions: any 2xx but 200 is the bare text
    // "Unexpected error".
    QCoro::Task<HttpResponse> send(HttpRequest request, QString logName);
    void handleFrame(const QString& frame);
    void onSocketEnded(QWebSocket* socket, const QString& pubsubToken);
    QCoro::Task<> handleDisconnect(QString pubsubToken);
    QCoro::Task<> tearDown();
    void scheduleReconnect(const QString& pubsubToken);
    void learnSecret(const QString& value);

    ApiRequester m_requester;
    AppLogger& m_logger;

    QPointer<QWebSocket> m_socket;
    std::unique_ptr<Subscription> m_subscription;
    std::unique_ptr<ClockTimer> m_reconnectTimer;
    ChatMessageStream* m_messages;
    bool m_closed = false;
};

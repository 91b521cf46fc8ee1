#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "data/models/chat_models.h"

class AppLogger;
class ChatApi;
class ChatMessageStream;
class ChatStorage;
class DeviceInfoStorage;
class Logger;
class SubscriptionInfoDatabase;

// The support chat: picks the inbox from the stored subscription, creates this user's contact
// and conversation once (shared among concurrent callers) and keeps their identifiers per
// inbox, recreates a conversation the service no longer knows, and sends messages, files and
// the app's diagnostics.
class ChatRepository {
public:
    ChatRepository(AppLogger& logger, ChatApi& chatApi, ChatStorage& chatStorage,
                   DeviceInfoStorage& deviceInfoStorage,
                   SubscriptionInfoDatabase& subscriptionInfoDatabase, Logger& diagnostics);
    ~ChatRepository();
    ChatRepository(const ChatRepository&) = delete;
    ChatRepository& operator=(const ChatRepository&) = delete;

    struct LoadOptions {
        bool isRetry = false;
        bool shouldCreateNewChat = true;
    };
    // The conversation's messages; an empty list when the stored conversation cannot be read.
    QCoro::Task<QList<ChatMessageModel>> loadMessages(LoadOptions options);
    QCoro::Task<QList<ChatMessageModel>> loadMessages();

    QCoro::Task<> connectSocket();
    QCoro::Task<> closeSocket();
    QCoro::Task<> disposeChat();
    ChatMessageStream& messagesStream();

    struct SendOptions {
        std::optional<ChatAttachmentModel> file;
        // Another inbox to address: the message goes to this user's own contact and
        // conversation there, created the first time and kept like the current inbox's.
        std::optional<QString> inboxId;
        std::optional<QString> message;
    };
    // A message goes out with the service-information block appended (a file given with it is
    // not sent); otherwise the file as an attachment; with neither nothing is sent. In another
    // inbox a conversation the service no longer knows is made anew once and the send repeated.
    QCoro::Task<> sendMessage(SendOptions options);

    // The message, the file, then the diagnostics "app_logs.txt". When the diagnostics cannot
    // be written, the message and the file still go, followed by a note that the log is missing.
    // True when the diagnostics went along, false when the note went in their place.
    QCoro::Task<bool> sendLogs(std::optional<QString> message,
                               std::optional<ChatAttachmentModel> file = std::nullopt);

    QCoro::Task<> migrateToInboxParams();
    QCoro::Task<qint64> getOperatorMessagesCount();
    QCoro::Task<> saveOperatorMessagesCount(qint64 count);

    // The inbox this user belongs to now: the subscribers' one for an active subscription on a
    // plan other than demo, the ordinary one otherwise.
    QCoro::Task<QString> currentInboxId();

    static inline const QString kServiceInfoMarker = QStringLiteral("\n\n-----SERVICE INFO-----");
    static inline const QString kLogFileName = QStringLiteral("app_logs.txt");
    // Sent in place of the diagnostics when they could not be written.
    static inline const QString kMissingLogNote =
        QStringLiteral("app_logs.txt is missing: the diagnostics file could not be written.");

private:
    struct ChatParams {
        ChatInboxParams params;
        QList<ChatMessageModel> messages;  // of a newly created conversation; empty when stored
    };
    class PendingParams;

    // The parameters of the current inbox, or of `inbox` when given; one run per inbox at a
    // time, shared by every caller asking for the same one.
    QCoro::Task<ChatParams> getChatParams(bool isCachedInfoRequired = true,
                                          std::optional<QString> inbox = std::nullopt);
    QCoro::Task<ChatParams> obtainChatParams(bool isCachedInfoRequired,
                                             std::optional<QString> inbox);
    QCoro::Task<> deliver(const ChatInboxParams& ids, const QString& inboxId,
                          const SendOptions& options);
    void learnSecrets(const ChatInboxParams& params);

    AppLogger& m_logger;
    ChatApi& m_chatApi;
    ChatStorage& m_chatStorage;
    DeviceInfoStorage& m_deviceInfoStorage;
    SubscriptionInfoDatabase& m_subscriptionInfoDatabase;
    Logger& m_diagnostics;

    // Runs under way by inbox; the empty key is the current inbox, decided inside its run.
    QHash<QString, std::shared_ptr<PendingParams>> m_pending;
};

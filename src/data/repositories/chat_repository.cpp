/*
 * Runs the support chat: it picks the inbox from the cached subscription, obtains the ids a
 * conversation needs, and loads and sends messages with them. The ids (chat, contact, socket) are
 * stored per inbox; getChatParams reuses them or creates a contact and a chat, and callers asking
 * at the same time share one run. A 404 from the service means that the stored ids are dead, so
 * loadMessages and sends to another inbox drop them and start afresh once. All ids are registered
 * with the logger before use.
 */
#include "data/repositories/chat_repository.h"

#include <qcoro/qcorosignal.h>

#include <QObject>
#include <exception>
#include <stdexcept>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/remote/chat/chat_api.h"
#include "data/models/dio_error_model.h"
#include "data/models/subscription_info_model.h"

namespace {

// Fails like a thrown text: its text form is the message alone.
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// A text member of the contact reply; empty when missing or of another type.
QString contactText(const std::optional<QJsonObject>& contact, const QString& key) {
    if (!contact) return {};
    const QJsonValue value = contact->value(key);
    return value.isString() ? value.toString() : QString();
}

// Tells the callers that joined a pending run that it has ended.
class SettledSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

// Lets unique_ptr hand the object to the event loop instead of deleting it on the spot.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

// One run of obtaining the chat parameters, shared by every caller that asks meanwhile.
class ChatRepository::PendingParams {
public:
    // Deleted later: the last waiter may let go of it while its signal is being delivered.
    std::unique_ptr<SettledSignal, DeleteLater> signal{new SettledSignal};
    // Looked at before waiting: the signal is emitted once per run, and a wait begun after it
    // would never end.
    bool done = false;
    // Once done is set, either this or the error below is filled, so a joined caller checks the
    // error first and may then dereference the result.
    std::optional<ChatParams> result;
    std::exception_ptr error;
};

ChatRepository::ChatRepository(AppLogger& logger, ChatApi& chatApi, ChatStorage& chatStorage,
                               DeviceInfoStorage& deviceInfoStorage,
                               SubscriptionInfoDatabase& subscriptionInfoDatabase,
                               Logger& diagnostics)
    : m_logger(logger),
      m_chatApi(chatApi),
      m_chatStorage(chatStorage),
      m_deviceInfoStorage(deviceInfoStorage),
      m_subscriptionInfoDatabase(subscriptionInfoDatabase),
      m_diagnostics(diagnostics) {}

ChatRepository::~ChatRepository() = default;

// Chooses between two inboxes from the cached row, without asking the backend. An unreadable row
// makes fromJson throw, and that reaches the caller.
QCoro::Task<QString> ChatRepository::currentInboxId() {
    const QString userId = co_await m_deviceInfoStorage.getUserId();
    const std::optional<QJsonObject> row =
        co_await m_subscriptionInfoDatabase.getCachedSubscriptionInfo(userId);
    if (!row) co_return ApiConstant::chatwootBaseInboxId();
    const SubscriptionInfoModel info = SubscriptionInfoModel::fromJson(*row);
    // Comes before the status check because a demo plan can be "active" too: active with demo
    // gives the base inbox, active with another plan the subscribers' one.
    if (info.plan && info.plan->type() == PlanCallbackType::demo)
        co_return ApiConstant::chatwootBaseInboxId();
    if (info.status == u"active") co_return ApiConstant::chatwootSubscribedUsersInboxId();
    co_return ApiConstant::chatwootBaseInboxId();
}

void ChatRepository::learnSecrets(const ChatInboxParams& params) {
    for (const QString& value : {params.chatId, params.contactId, params.socketId})
        if (!value.isEmpty()) m_logger.addSecret(value);
}

// The first caller for a key does the work; those that come before it ends wait and get the same
// result or the same exception. The inbox name is the key, and callers that name none share the
// empty key.
QCoro::Task<ChatRepository::ChatParams> ChatRepository::getChatParams(
    bool isCachedInfoRequired, std::optional<QString> inbox) {
    const QString key = inbox ? *inbox : QString();
    // The local shared_ptr keeps the run alive after the first caller has removed it from the map,
    // so its result can still be read after the wait.
    if (const std::shared_ptr<PendingParams> pending = m_pending.value(key)) {
        // Joins the run under way, whatever this caller asked for.
        if (!pending->done) co_await qCoro(pending->signal.get(), &SettledSignal::settled);
        if (pending->error) std::rethrow_exception(pending->error);
        // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return, and the result
        // is shared with every other caller.
        ChatParams shared = *pending->result;
        co_return shared;
    }

    const auto pending = std::make_shared<PendingParams>();
    // Registered before the first co_await below, so a caller that arrives while this one is
    // suspended finds the run.
    m_pending.insert(key, pending);
    try {
        pending->result = co_await obtainChatParams(isCachedInfoRequired, inbox);
    } catch (...) {
        // Held back rather than thrown at once: the run must first be taken off the map and the
        // waiting callers woken, or they would wait forever.
        pending->error = std::current_exception();
    }
    pending->done = true;
    // Removed before the signal goes out, so a woken caller that asks again starts a new run.
    // Failures are therefore not remembered either.
    if (m_pending.value(key) == pending) m_pending.remove(key);
    Q_EMIT pending->signal->settled();
    if (pending->error) std::rethrow_exception(pending->error);
    ChatParams own = *pending->result;
    co_return own;
}

// Does the actual work of one run: stored ids if the caller accepts them, else a new contact and a
// new chat in it. Any failure is thrown, and getChatParams passes it to everyone waiting.
QCoro::Task<ChatRepository::ChatParams> ChatRepository::obtainChatParams(
    bool isCachedInfoRequired, std::optional<QString> inbox) {
    QString inboxId;
    if (inbox)
        inboxId = *inbox;
    else
        inboxId = co_await currentInboxId();
    if (isCachedInfoRequired) {
        const std::optional<ChatInboxParams> stored =
            co_await m_chatStorage.getInboxParams(inboxId);
        if (stored) {
            learnSecrets(*stored);
            // The message list is empty here because no request was made, which does not mean that
            // the conversation is empty.
            co_return ChatParams{*stored, {}};
        }
    }

    const QString identifier = co_await m_deviceInfoStorage.getUserIdShort();
    const std::optional<QJsonObject> contact =
        co_await m_chatApi.createContact(inboxId, identifier);
    const QString contactId = contactText(contact, QStringLiteral("source_id"));
    if (contactId.isEmpty()) fail(QStringLiteral("_getInboxParams empty contactId"));
    const QString socketId = contactText(contact, QStringLiteral("pubsub_token"));
    if (socketId.isEmpty()) fail(QStringLiteral("_getInboxParams empty chatSocketId"));

    // Must follow createContact, since the chat is opened under the contact id from that reply.
    const std::optional<ChatResponseModel> chat = co_await m_chatApi.createChat(contactId, inboxId);
    if (!chat) fail(QStringLiteral("_getInboxParams empty chatResponse"));

    const ChatInboxParams params{chat->id, contactId, socketId};
    learnSecrets(params);
    // Stored after both requests have succeeded, so a failure half-way leaves no incomplete set of
    // ids behind.
    co_await m_chatStorage.addNewInboxParams(inboxId, params);
    co_return ChatParams{params, chat->messages};
}

QCoro::Task<QList<ChatMessageModel>> ChatRepository::loadMessages() {
    const LoadOptions defaults;
    co_return co_await loadMessages(defaults);
}

// Failures of the getChat request end in an empty list and a log entry, so a caller cannot tell
// them from an empty conversation. Errors from creating a chat do get through.
QCoro::Task<QList<ChatMessageModel>> ChatRepository::loadMessages(LoadOptions options) {
    const QString inboxId = co_await currentInboxId();
    const std::optional<ChatInboxParams> stored = co_await m_chatStorage.getInboxParams(inboxId);
    if (!stored) {
        if (!options.shouldCreateNewChat) co_return QList<ChatMessageModel>{};
        // Passing false skips the stored ids, so the chat is really created and its messages come
        // with the reply.
        const ChatParams created = co_await getChatParams(false);
        co_return created.messages;
    }
    learnSecrets(*stored);

    // The error is noted here and dealt with below the handlers, as C++ does not allow co_await
    // inside a catch block.
    std::optional<DioErrorModel> dioError;
    QString failure;
    try {
        const std::optional<ChatResponseModel> chat =
            co_await m_chatApi.getChat(stored->chatId, stored->contactId, inboxId);
        co_return chat ? chat->messages : QList<ChatMessageModel>{};
    } catch (const DioErrorModel& e) {
        dioError = e;
        failure = describeException(e);
    } catch (...) {
        failure = describeCurrentException();
    }

    const QString currentInbox = co_await currentInboxId();
    // Other errors, such as a status of 500, leave the stored ids alone, as they do not show that
    // the chat is gone.
    if (dioError && dioError->status == 404) {
        if (!options.isRetry) {
            m_logger.debug(
                QStringLiteral("chat_repository loadMessages error: chat with inboxId ") +
                currentInbox + QStringLiteral(" not found - reset current inbox params"));
            co_await m_chatStorage.removeInboxParams(currentInbox);
            LoadOptions retry;
            // Ends the recursion: a second 404 finds this flag set and gives an empty list instead
            // of another reset.
            retry.isRetry = true;
            co_return co_await loadMessages(retry);
        }
        m_logger.warning(
            QStringLiteral("chat_repository loadMessages (isRetry == true): chat with inboxId ") +
            currentInbox + QStringLiteral(" not found"));
        co_return QList<ChatMessageModel>{};
    }
    m_logger.error(QStringLiteral("chat_repository loadMessages error: ") + failure);
    co_return QList<ChatMessageModel>{};
}

QCoro::Task<> ChatRepository::connectSocket() {
    // The socket is opened with the "pubsub_token" of the contact reply, so the chat parameters
    // have to be there first.
    const ChatParams chat = co_await getChatParams();
    co_await m_chatApi.connectSocket(chat.params.socketId);
}

QCoro::Task<> ChatRepository::closeSocket() {
    co_await m_chatApi.closeSocket();
}

QCoro::Task<> ChatRepository::disposeChat() {
    co_await m_chatApi.dispose();
}

ChatMessageStream& ChatRepository::messagesStream() {
    return m_chatApi.messagesStream();
}

// Sends to the current inbox or to a named one. A 404 is handled here just for the named one; for
// the current inbox it goes to the caller, and loadMessages is where its dead ids are dropped.
QCoro::Task<> ChatRepository::sendMessage(SendOptions options) {
    const QString currentInbox = co_await currentInboxId();
    // Naming the current inbox counts as naming none, so such a send joins the same pending run as
    // the other callers.
    if (!options.inboxId || *options.inboxId == currentInbox) {
        const ChatParams chat = co_await getChatParams();
        co_await deliver(chat.params, currentInbox, options);
        co_return;
    }

    // Another inbox keeps contacts of its own: the current inbox's would be unknown there.
    const QString inboxId = *options.inboxId;
    const ChatParams chat = co_await getChatParams(true, inboxId);
    bool forgotten = false;
    try {
        co_await deliver(chat.params, inboxId, options);
    } catch (const DioErrorModel& e) {
        if (e.status != 404) throw;
        // Noted in a flag because the recovery below has to co_await, which a catch block cannot
        // do.
        forgotten = true;
    }
    if (!forgotten) co_return;
    // Nothing ever reads that conversation back, so a send is the only place to notice the
    // service has lost it.
    m_logger.debug(QStringLiteral("chat_repository sendMessage: chat with inboxId ") + inboxId +
                   QStringLiteral(" not found - reset its inbox params"));
    co_await m_chatStorage.removeInboxParams(inboxId);
    const ChatParams created = co_await getChatParams(false, inboxId);
    // Outside the try block: a second failure, even another 404, goes to the caller, so there is
    // one retry at most.
    co_await deliver(created.params, inboxId, options);
}

// Sends one thing per call: a message wins over a file, and with neither nothing is sent. The
// parameters are references, so the caller must keep them alive until the task ends, as
// sendMessage does by awaiting it.
QCoro::Task<> ChatRepository::deliver(const ChatInboxParams& ids, const QString& inboxId,
                                      const SendOptions& options) {
    if (options.message) {
        const QString userInfo = co_await m_diagnostics.userInfo();
        // The user information travels in the same text, after a marker that separates it from
        // what the user wrote.
        const QString text = *options.message + kServiceInfoMarker + userInfo;
        co_await m_chatApi.sendMessage(ids.chatId, ids.contactId, inboxId, text);
    } else if (options.file) {
        co_await m_chatApi.sendFile(ids.chatId, ids.contactId, *options.file, inboxId);
    }
}

// Sends up to three messages in order: the text, the attachment, then the log. They are separate
// because deliver takes one item per call. A failure stops the rest, and the result tells whether
// a log file was there to send.
QCoro::Task<bool> ChatRepository::sendLogs(std::optional<QString> message,
                                           std::optional<ChatAttachmentModel> file) {
    const std::optional<QString> logPath = co_await m_diagnostics.getLogFile();
    if (message) {
        SendOptions text;
        text.message = message;
        co_await sendMessage(std::move(text));
    }
    if (file) {
        SendOptions attachment;
        attachment.file = file;
        co_await sendMessage(std::move(attachment));
    }
    SendOptions logs;
    if (logPath)
        logs.file = ChatAttachmentModel{kLogFileName, *logPath};
    else
        // The user's report still goes out; support learns why no log came with it.
        logs.message = kMissingLogNote;
    co_await sendMessage(std::move(logs));
    co_return logPath.has_value();
}

// Works out the current inbox first, because the storage needs to know under which inbox to file
// the ids.
QCoro::Task<> ChatRepository::migrateToInboxParams() {
    const QString inboxId = co_await currentInboxId();
    co_await m_chatStorage.migrateToInboxParams(inboxId);
}

QCoro::Task<qint64> ChatRepository::getOperatorMessagesCount() {
    co_return co_await m_chatStorage.getOperatorMessagesCount();
}

QCoro::Task<> ChatRepository::saveOperatorMessagesCount(qint64 count) {
    co_await m_chatStorage.saveOperatorMessagesCount(count);
}

#include "chat_repository.moc"

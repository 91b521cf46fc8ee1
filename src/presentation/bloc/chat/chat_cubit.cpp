/*
 * Runs the support conversation as a chain of state changes. Opening loads the history, puts in a
 * greeting if it is empty, then connects the socket, whose messages are appended through a signal.
 * The user's own messages enter the list before they are sent and are marked afterwards if the
 * send fails, found again by local id because positions shift. Coroutines hold a QPointer to the
 * cubit and test it after an await before touching members, since the object may be gone by then.
 * The count of operator messages saved on opening and leaving is what a later unread check
 * compares with.
 */
#include "presentation/bloc/chat/chat_cubit.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <limits>

#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/remote/chat/chat_message_stream.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/language_repository.h"
#include "presentation/bloc/chat/attachment_picker.h"

namespace {

const QString kParagraphBreak = QStringLiteral("\n\n");

QString englishGreeting(const QString& website) {
    return QStringList{
        QStringLiteral("Hello! We will be happy to help. Please describe your question in detail."),
        QStringLiteral(" If this is a technical question, so we can quickly investigate and "
                       "assist you, please clarify the following:"),
        QStringLiteral("* What device are you using?"),
        QStringLiteral("* Which app are you using: VoveZAZ, Happ, or another?"),
        QStringLiteral("* Have you tested the connection via Wi-Fi and mobile data?"),
        QStringLiteral("* What city are you in?"),
        QStringLiteral("* What internet provider do you use?"),
        QStringLiteral("* Have you tried changing connection countries?"),
        QStringLiteral("* Have you tried connecting to the \"White list\" server (especially if "
                       "only government websites open when using mobile data)?"),
        QStringLiteral("* Do you have the latest version of the app installed? You can find "
                       "links to the latest version on our website ") +
            website + QStringLiteral("."),
    }
        .join(kParagraphBreak);
}

QString russianGreeting(const QString& website) {
    return QStringList{
        QStringLiteral("Здравствуйте! Будем рады вам помочь. Опишите подробно ваш вопрос."),
        QStringLiteral(" Если вопрос технического характера, чтобы мы могли оперативно "
                       "разобраться в ситуации и помочь вам, пожалуйста, уточните следующие "
                       "моменты:"),
        QStringLiteral("* Каким устройством вы пользуетесь"),
        QStringLiteral("* Какое приложение используете: VoveZAZ, Happ или другое?"),
        QStringLiteral("* Проверяли ли вы работу через Wi-Fi и мобильный интернет?"),
        QStringLiteral("* В каком городе вы находитесь?"),
        QStringLiteral("* Какой у вас интернет-оператор?"),
        QStringLiteral("* Пробовали ли вы менять страны подключения?"),
        QStringLiteral("* Пробовали ли вы подключаться к серверу «АнтиГлушилка» (особенно если "
                       "при использовании мобильного интернета открываются только "
                       "государственные сайты)?"),
        QStringLiteral("* Установлена ли у вас последняя версия приложения? На нашем сайте ") +
            website + QStringLiteral(" вы можете найти ссылки на актуальную версию."),
    }
        .join(kParagraphBreak);
}

// The index of the user's latest message whose send failed; -1 when there is none.
qsizetype latestFailedIndex(const QList<ChatMessageModel>& list) {
    // Searched from the end: with failed messages at 2 and 5 the result is 5, and 2 is found only
    // once 5 is resent or deleted.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i).isUserMessage && list.at(i).sendFailed) return i;
    return -1;
}

// Callers add in 64 bits and narrow here, so a sum beyond the int range stops at the maximum
// instead of wrapping. Only the upper end is limited.
int saturated(qint64 count) {
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

// How many of the first `count` messages of `list` were not sent by the user.
qint64 operatorMessagesAmong(const QList<ChatMessageModel>& list, qsizetype count) {
    // `count` must lie between 0 and the list's size, because the end iterator is formed without a
    // check.
    return std::count_if(list.cbegin(), list.cbegin() + count,
                         [](const ChatMessageModel& message) { return !message.isUserMessage; });
}

// The list as the state holds it: its newest messages, the operator messages let go before them
// added to `older`.
ChatStateChanges keepingNewest(QList<ChatMessageModel> list, int older) {
    const qsizetype excess = list.size() - ChatState::kMaxMessages;
    if (excess > 0) {
        // Counted before the removal, while the messages are still there. If the list is 3 over
        // the limit and 2 of its first 3 are from the operator, `older` grows by 2 and all 3 go.
        older = saturated(qint64(older) + operatorMessagesAmong(list, excess));
        list.remove(0, excess);
    }
    return {.messageList = std::move(list), .olderOperatorMessages = older};
}

}  // namespace

ChatCubit::ChatCubit(AppLogger& logger, ChatRepository& repository, LanguageRepository& language,
                     QObject* parent)
    : Cubit(QStringLiteral("ChatCubit"), ChatState{}, parent),
      m_logger(logger),
      m_repository(repository),
      m_language(language),
      m_pickAttachment(pickFileWithSystemDialog) {
    // Connected first, so the model already shows a state when other listeners hear of it.
    connect(this, &CubitBase::stateChanged, this,
            [this] { m_messageModel.setItems(state().messageList); });
}

ChatCubit::~ChatCubit() {
    // Cuts the stream off while the members still exist; QObject's own clean-up would come only
    // after they are destroyed. After onClose there is nothing left to cut.
    if (m_subscription) QObject::disconnect(*m_subscription);
}

std::optional<QString> ChatCubit::greeting(const QString& languageCode) {
    // Codes are compared whole, so a regional form such as "en-US" gets no greeting.
    if (languageCode == u"en") return englishGreeting(ApiConstant::webUrl());
    if (languageCode == u"ru") return russianGreeting(ApiConstant::webUrl());
    return std::nullopt;
}

bool ChatCubit::isSecureWebLink(const QString& address) {
    if (!address.startsWith(QStringLiteral("https://"))) return false;
    // Backslashes would let a UNC path or a second host hide behind the prefix.
    if (address.contains(QLatin1Char('\\'))) return false;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

void ChatCubit::setMessageText(const QString& text) {
    // An equal text emits nothing, so a view that writes back what it was just told does not start
    // another round.
    if (text == m_messageText) return;
    m_messageText = text;
    Q_EMIT messageTextChanged();
}

ChatMessageModel ChatCubit::withLocalId(ChatMessageModel message) {
    // The first id is 1, and ids are not reused while the cubit lives. The list model keys its
    // rows by them and a late send result finds its message by them, so a message must pass
    // through here before it enters the list.
    message.localId = ++m_lastLocalId;
    return message;
}

ChatMessageModel ChatCubit::ownMessage(std::optional<QString> text,
                                       std::optional<ChatAttachmentModel> attachment) {
    ChatMessageModel message;
    message.isUserMessage = true;
    message.timeMs = Clock::instance().nowMs();
    message.text = std::move(text);
    message.attachment = std::move(attachment);
    return withLocalId(std::move(message));
}

QCoro::Task<> ChatCubit::onOpenChat() {
    QPointer<ChatCubit> self(this);
    // Set before the load starts, so messages that arrive while the chat is opening are not
    // counted as unread.
    emit(
        state().copyWith({.unreadMessagesCount = 0, .isUserInChat = true, .isInitializing = true}));
    co_await startChat();
    // The view may have destroyed the cubit during the await; from here on members may be used
    // only if the pointer is still set.
    if (!self) co_return;
    emit(state().copyWith({.isInitializing = false}));
}

QCoro::Task<> ChatCubit::startChat() {
    QPointer<ChatCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, initChat(), QStringLiteral("chat_cubit _initChatwoot error "));
    if (!failure || !self) co_return;
    // Any failed step of initChat ends here, a failed socket connection included, and the history
    // already shown is dropped too. The count of let-go operator messages describes that list, so
    // both are reset in one change.
    emit(state().copyWith({.messageList = QList<ChatMessageModel>{}, .olderOperatorMessages = 0}));
}

QCoro::Task<> ChatCubit::initChat() {
    QPointer<ChatCubit> self(this);
    if (!m_subscription) {
        // Once for the holder's life: the socket is reconnected on every opening, the stream
        // stays the same.
        m_subscription =
            connect(&m_repository.messagesStream(), &ChatMessageStream::messagesReceived, this,
                    &ChatCubit::onMessagesReceived);
    }
    const QList<ChatMessageModel> loaded = co_await m_repository.loadMessages();
    if (!self || isClosed()) co_return;
    // A long conversation is held from its newest messages on, like one that grows here.
    const qsizetype first = std::max<qsizetype>(0, loaded.size() - ChatState::kMaxMessages);
    // Each opening gives the loaded messages new ids, so an id kept from before the reload matches
    // none of them.
    QList<ChatMessageModel> list;
    list.reserve(loaded.size() - first);
    for (qsizetype i = first; i < loaded.size(); ++i) list << withLocalId(loaded.at(i));
    // `first` is 0 when the whole history fits, and then no operator message counts as older.
    // Otherwise the operator messages among the skipped ones are counted, so the total still
    // covers them.
    emit(state().copyWith(
        {.messageList = list,
         .olderOperatorMessages = saturated(operatorMessagesAmong(loaded, first))}));
    if (state().messageList.isEmpty()) showHelloMessage();
    // Connected only after the history is in the state: that change replaces the whole list and
    // would wipe out a live message that came before it.
    co_await m_repository.connectSocket();
    if (!self || isClosed()) co_return;
    // Read after the connection is up, so messages that arrived meanwhile are included. The saved
    // number is the mark of what the user has seen, which countUnread subtracts.
    const qint64 operatorMessages = state().operatorMessagesCount();
    co_await m_repository.saveOperatorMessagesCount(operatorMessages);
}

void ChatCubit::showHelloMessage() {
    const std::optional<QString> text = greeting(m_language.languageCode());
    // Without a greeting for the language the conversation simply stays empty.
    if (!text) return;
    ChatMessageModel hello;
    hello.timeMs = Clock::instance().nowMs();
    hello.text = text;
    QList<ChatMessageModel> list = state().messageList;
    // The greeting exists only in this list; it is not handed to the repository for sending.
    list.prepend(withLocalId(hello));
    emit(state().copyWith({.messageList = list}));
}

void ChatCubit::onMessagesReceived(const QList<ChatMessageModel>& messages, qsizetype passedOver) {
    if (isClosed()) return;
    // A burst is one change of the state, however many messages it brings.
    QList<ChatMessageModel> list = state().messageList;
    list.reserve(list.size() + messages.size());
    for (const ChatMessageModel& message : messages) list << withLocalId(message);
    // `passedOver` stands for messages that were reported but not delivered in `messages`; they
    // are added to the older operator messages so the total does not fall behind.
    ChatStateChanges changes = keepingNewest(
        std::move(list), saturated(qint64(state().olderOperatorMessages) + passedOver));
    // With 2 unread, a burst of 3 messages and 4 passed over give 9. While the user is in the chat
    // the field is left unset and the count stays as it was.
    if (!state().isUserInChat)
        changes.unreadMessagesCount =
            saturated(qint64(state().unreadMessagesCount) + messages.size() + passedOver);
    emit(state().copyWith(changes));
}

void ChatCubit::setUserLeaved() {
    // The count is read from the state right here, before the task runs on its own; the view can
    // close without waiting for the save.
    runDetached(m_repository.saveOperatorMessagesCount(state().operatorMessagesCount()),
                QStringLiteral("chat_cubit setUserLeaved"));
    // Comes before the socket is closed, so a message that slips in while it closes counts as
    // unread.
    emit(state().copyWith({.isUserInChat = false}));
    runDetached(m_repository.closeSocket(), QStringLiteral("chat_cubit setUserLeaved"));
}

QCoro::Task<> ChatCubit::checkUnreadMessages() {
    co_await guarded(m_logger, countUnread(),
                     QStringLiteral("chat_cubit checkUnreadMessages error "));
}

QCoro::Task<> ChatCubit::countUnread() {
    QPointer<ChatCubit> self(this);
    co_await m_repository.migrateToInboxParams();
    ChatRepository::LoadOptions options;
    // Looking for unread messages should not start a conversation, so the repository is asked not
    // to create one.
    options.shouldCreateNewChat = false;
    const QList<ChatMessageModel> loaded = co_await m_repository.loadMessages(options);
    const qint64 seen = co_await m_repository.getOperatorMessagesCount();
    if (!self || isClosed()) co_return;
    // Seven messages from support in the loaded history and five on record as seen make two
    // unread.
    qint64 received = 0;
    for (const ChatMessageModel& message : loaded)
        if (!message.isUserMessage) ++received;
    emit(state().copyWith({.unreadMessagesCount = int(received - seen)}));
}

QCoro::Task<std::optional<ChatAttachmentModel>> ChatCubit::getAttachment() {
    QPointer<ChatCubit> self(this);
    // Refusals and exceptions both end up in this text and share one log line at the end. A
    // cancelled dialog is no error: it returns earlier with a debug line.
    QString refusal;
    try {
        // A local copy keeps the callable alive while its coroutine is suspended, even if the
        // picker is replaced or the cubit destroyed meanwhile.
        const AttachmentPicker picker = m_pickAttachment;
        QStringList extensions = kAllowedExtensions;
        const std::optional<QString> picked = co_await picker(std::move(extensions));
        if (!self) co_return std::nullopt;
        if (!picked || picked->isEmpty()) {
            m_logger.debug(
                QStringLiteral("chat_cubit sendMessage Пользователь отменил прикрепление файла"));
            co_return std::nullopt;
        }
        const QFileInfo file(*picked);
        // False for a folder as well as for a path that does not exist.
        if (!file.isFile()) {
            refusal = QStringLiteral("no such file");
        } else if (!kAllowedExtensions.contains(file.suffix().toLower())) {
            // The dialog's filter can be typed over: the type is checked here too.
            refusal = QStringLiteral("file type not allowed: ") + file.suffix();
        } else if (file.size() > kMaxAttachmentBytes) {
            // Stays set until setIsFileSizeError clears it.
            emit(state().copyWith({.isFileSizeError = true}));
            refusal = QStringLiteral("Слишком большой файл");
        } else {
            const QString path = file.absoluteFilePath();
            // The attachment carries this same absolute path, and openAttachment looks it up as an
            // exact string; storing another spelling of it would make the file's own save be
            // refused.
            m_ownAttachmentPaths.insert(path);
            co_return ChatAttachmentModel{file.fileName(), path};
        }
    } catch (...) {
        // Works on the exception being handled, so it has to be called inside the catch block.
        refusal = describeCurrentException();
    }
    if (self) m_logger.error(QStringLiteral("chat_cubit _getAttachment ") + refusal);
    co_return std::nullopt;
}

QCoro::Task<> ChatCubit::sendMessage(bool withAttachment) {
    QPointer<ChatCubit> self(this);
    std::optional<QString> text;
    std::optional<ChatAttachmentModel> attachment;
    if (withAttachment) {
        attachment = co_await getAttachment();
        // A cancelled or refused file ends the send before the list or the error flag is touched.
        if (!self || isClosed() || !attachment) co_return;
    } else {
        const QString trimmed = m_messageText.trimmed();
        // A text of nothing but spaces is not sent and stays in the field.
        if (trimmed.isEmpty()) co_return;
        text = trimmed;
        // Only the text that goes out is taken from the field: what the user typed beside a
        // file stays.
        setMessageText(QString());
    }
    // The message is shown at once, before the repository is called, so the user does not wait for
    // the network to see it.
    const ChatMessageModel message = ownMessage(text, attachment);
    // The id is kept rather than the index, because trimming to the limit or a deletion can move
    // the message during the send.
    const qint64 id = message.localId;
    QList<ChatMessageModel> list = state().messageList;
    list << message;
    ChatStateChanges changes = keepingNewest(std::move(list), state().olderOperatorMessages);
    changes.isSendError = false;
    emit(state().copyWith(changes));

    // Just one of the two is set: the file when sending an attachment, the text otherwise.
    ChatRepository::SendOptions options{.file = attachment, .message = text};
    const std::optional<QString> failure =
        co_await guarded(m_logger, m_repository.sendMessage(std::move(options)),
                         QStringLiteral("chat_cubit sendMessage "));
    // After a success there is nothing to change, since the message is already in the list without
    // a failure mark.
    if (!failure || !self || isClosed()) co_return;
    // Applied to the list as it is now: support messages may have arrived meanwhile.
    markSendFailed(id, true);
}

QCoro::Task<> ChatCubit::resendMessage() {
    QPointer<ChatCubit> self(this);
    // The user's own failed message, wherever newer support messages put it.
    const qsizetype index = latestFailedIndex(state().messageList);
    if (index < 0) co_return;
    // Copied out of the state, because markSendFailed replaces the list this element sits in.
    const ChatMessageModel message = state().messageList.at(index);
    // The mark is lifted before the send starts. A second call made meanwhile therefore does not
    // pick this message again but the next older failed one, if there is one.
    markSendFailed(message.localId, false);

    ChatRepository::SendOptions options{.file = message.attachment, .message = message.text};
    const std::optional<QString> failure =
        co_await guarded(m_logger, m_repository.sendMessage(std::move(options)),
                         QStringLiteral("chat_cubit resendMessage "));
    if (!failure || !self || isClosed()) co_return;
    markSendFailed(message.localId, true);
}

void ChatCubit::markSendFailed(qint64 localId, bool failed) {
    QList<ChatMessageModel> list = state().messageList;
    // If the id is no longer in the list, no message changes, but isSendError still takes the new
    // value.
    for (ChatMessageModel& message : list)
        if (message.localId == localId) message = message.copyWith(failed);
    emit(state().copyWith({.messageList = list, .isSendError = failed}));
}

void ChatCubit::deleteLastMessage() {
    QList<ChatMessageModel> list = state().messageList;
    const qsizetype index = latestFailedIndex(list);
    // Messages that were sent, or came from support, are out of reach here; with no failed message
    // the call does nothing.
    if (index < 0) return;
    list.removeAt(index);
    emit(state().copyWith({.messageList = list}));
}

void ChatCubit::setIsFileSizeError(bool value) {
    emit(state().copyWith({.isFileSizeError = value}));
}

QCoro::Task<bool> ChatCubit::sendErrorWithLogs(std::optional<QString> message) {
    std::optional<ChatAttachmentModel> noFile;
    const bool sent = co_await sendLogsReporting(std::move(message), std::move(noFile));
    co_return sent;
}

QCoro::QmlTask ChatCubit::startSendErrorWithLogs(const QVariant& message) {
    std::optional<QString> text;
    if (message.isValid() && !message.isNull()) text = message.toString();
    return startOperation(sendErrorWithLogs(std::move(text)));
}

QCoro::Task<bool> ChatCubit::sendServiceFileWithLogs(ChatAttachmentModel attachment) {
    std::optional<QString> noMessage;
    std::optional<ChatAttachmentModel> file = std::move(attachment);
    const bool sent = co_await sendLogsReporting(std::move(noMessage), std::move(file));
    co_return sent;
}

QCoro::Task<bool> ChatCubit::sendLogsReporting(std::optional<QString> message,
                                               std::optional<ChatAttachmentModel> file) {
    QPointer<ChatCubit> self(this);
    // Clears the error of an earlier attempt, so the view does not show it while this one is
    // running.
    emit(state().copyWith({.isSendError = false}));
    bool delivered = false;
    const std::optional<QString> failure =
        co_await guarded(m_logger, sendLogsAndWait(std::move(message), std::move(file), &delivered),
                         QStringLiteral("chat_cubit sendMessageWithLogs "));
    if (!self) co_return false;
    if (!failure) co_return true;
    // The exception itself stops in guarded; callers learn of it only through this flag and the
    // false result.
    emit(state().copyWith({.isSendError = true}));
    co_return false;
}

QCoro::Task<> ChatCubit::sendLogsAndWait(std::optional<QString> message,
                                         std::optional<ChatAttachmentModel> file, bool* delivered) {
    *delivered = co_await m_repository.sendLogs(std::move(message), std::move(file));
}

QCoro::Task<> ChatCubit::saveFile(ChatAttachmentModel attachment) {
    QPointer<ChatCubit> self(this);
    const QString address = attachment.dataUrl;
    // Lives in this coroutine's frame, which stays suspended while openAttachment runs, so the
    // pointer handed over remains valid.
    bool refused = false;
    const std::optional<QString> failure = co_await guarded(
        m_logger, openAttachment(address, &refused), QStringLiteral("chat_cubit saveFile "));
    // A refusal is no exception, so guarded does not notice it; it is reported separately below.
    if (failure || !refused || !self) co_return;
    reportFailure(m_logger, QStringLiteral("chat_cubit saveFile "),
                  QStringLiteral("refused an attachment address that is not an https link"));
}

QCoro::Task<> ChatCubit::openAttachment(QString address, bool* refused) {
    // The https test comes first; any other address must match a picked path exactly. The set
    // lives only in memory, so a file attached in an earlier run is refused.
    if (isSecureWebLink(address)) {
        co_await LinkService::openLink(address);
    } else if (m_ownAttachmentPaths.contains(address)) {
        // A file the user attached in this session: a copy of it may be saved.
        co_await PlatformService::saveFileDesktop(address);
    } else {
        // The address came from the chat service: it is not trusted as a path.
        *refused = true;
    }
}

void ChatCubit::onClose() {
    // Cut first, so no message is handled while the chat is being taken down. Resetting the handle
    // leaves the destructor nothing to disconnect.
    if (m_subscription) {
        QObject::disconnect(*m_subscription);
        m_subscription.reset();
    }
    // This method is no coroutine and cannot await, so both clean-up tasks are started and left to
    // finish on their own.
    runDetached(m_repository.disposeChat(), QStringLiteral("chat_cubit close"));
    runDetached(m_repository.closeSocket(), QStringLiteral("chat_cubit close"));
    m_messageText.clear();
}

#include "moc_chat_cubit.cpp"

#pragma once

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/chat/chat_state.h"
#include "presentation/bloc/cubit.h"
#include "presentation/gadget_list_model.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class ChatRepository;
class LanguageRepository;

// The support chat as its view shows it: opens the conversation (history, the local greeting,
// the live socket), appends support messages as they arrive (a burst at a time; the newest
// ChatState::kMaxMessages are held), counts unread ones while the view is closed, sends the
// user's texts and files and keeps a failed one for resend or delete, sends logs and result files
// for other views, and opens received attachments. Owns the text field of the message being
// typed.
class ChatCubit : public CUBIT_BASE(ChatState), public LocatorSingleton<ChatCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ChatState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString messageText READ messageText WRITE setMessageText NOTIFY messageTextChanged)
    // The conversation as a list model: the list adds, removes and updates single rows, so it
    // keeps its rows and its position when a message arrives or its send fails.
    Q_PROPERTY(GadgetListModelBase* messageModel READ messageModel CONSTANT)

public:
    static inline const QStringList kAllowedExtensions{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("webp"), QStringLiteral("mp4"),  QStringLiteral("mov"),
        QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("doc"),
        QStringLiteral("docx")};
    // 10 MiB; a file of exactly this size is accepted.
    static constexpr qint64 kMaxAttachmentBytes = 0xA00000;

    // The file picker: the chosen file's path, or none when the user cancelled.
    using AttachmentPicker = std::function<QCoro::Task<std::optional<QString>>(QStringList)>;

    ChatCubit(AppLogger& logger, ChatRepository& repository, LanguageRepository& language,
              QObject* parent = nullptr);
    ~ChatCubit() override;

    // Tests put their own picker in place of the system dialog.
    void setAttachmentPicker(AttachmentPicker picker) { m_pickAttachment = std::move(picker); }

    // The greeting shown in an empty conversation; none for a language without one.
    static std::optional<QString> greeting(const QString& languageCode);
    // Only a well-formed https link is handed to the system: a received address never becomes
    // a file path, a share or another scheme.
    static bool isSecureWebLink(const QString& address);

    QCoro::Task<> onOpenChat();
    Q_INVOKABLE void setUserLeaved();
    QCoro::Task<> checkUnreadMessages();
    QCoro::Task<> sendMessage(bool withAttachment);
    // Sends the user's latest failed message again.
    QCoro::Task<> resendMessage();
    // Drops the user's latest failed message.
    Q_INVOKABLE void deleteLastMessage();
    Q_INVOKABLE void setIsFileSizeError(bool value);
    // True when everything went out.
    QCoro::Task<bool> sendErrorWithLogs(std::optional<QString> message = std::nullopt);
    QCoro::Task<bool> sendServiceFileWithLogs(ChatAttachmentModel attachment);
    QCoro::Task<> saveFile(ChatAttachmentModel attachment);

    Q_INVOKABLE QCoro::QmlTask startOnOpenChat() { return startOperation(onOpenChat()); }
    Q_INVOKABLE QCoro::QmlTask startSendMessage(bool withAttachment) {
        return startOperation(sendMessage(withAttachment));
    }
    Q_INVOKABLE QCoro::QmlTask startResendMessage() { return startOperation(resendMessage()); }
    // Resolves to whether everything went out; a message that is no text (undefined, null)
    // sends the logs alone.
    Q_INVOKABLE QCoro::QmlTask startSendErrorWithLogs(const QVariant& message = {});
    Q_INVOKABLE QCoro::QmlTask startSaveFile(ChatAttachmentModel attachment) {
        return startOperation(saveFile(std::move(attachment)));
    }

    QString messageText() const { return m_messageText; }
    void setMessageText(const QString& text);

    GadgetListModel<ChatMessageModel>* messageModel() { return &m_messageModel; }

Q_SIGNALS:
    void messageTextChanged();

protected:
    void onClose() override;

private:
    QCoro::Task<> startChat();
    QCoro::Task<> initChat();
    QCoro::Task<> countUnread();
    QCoro::Task<> openAttachment(QString address, bool* refused);
    QCoro::Task<> sendLogsAndWait(std::optional<QString> message,
                                  std::optional<ChatAttachmentModel> file, bool* delivered);
    void showHelloMessage();
    void onMessagesReceived(const QList<ChatMessageModel>& messages, qsizetype passedOver);
    QCoro::Task<std::optional<ChatAttachmentModel>> getAttachment();
    // Sets the send-error flag of the message with `localId` in the current list (if it is still
    // there) together with the state's isSendError.
    void markSendFailed(qint64 localId, bool failed);
    ChatMessageModel withLocalId(ChatMessageModel message);
    ChatMessageModel ownMessage(std::optional<QString> text,
                                std::optional<ChatAttachmentModel> attachment);
    QCoro::Task<bool> sendLogsReporting(std::optional<QString> message,
                                        std::optional<ChatAttachmentModel> file);

    AppLogger& m_logger;
    ChatRepository& m_repository;
    LanguageRepository& m_language;
    AttachmentPicker m_pickAttachment;
    QString m_messageText;
    qint64 m_lastLocalId = 0;
    // Files the user picked in this process: the only local paths a save may copy from.
    QSet<QString> m_ownAttachmentPaths;
    std::optional<QMetaObject::Connection> m_subscription;
    // Rows are messages by their local id; a message whose content changes reports dataChanged.
    GadgetListModel<ChatMessageModel> m_messageModel{
        [](const ChatMessageModel& message) { return QString::number(message.localId); }, this,
        [](const ChatMessageModel& a, const ChatMessageModel& b) { return a == b; }};
};

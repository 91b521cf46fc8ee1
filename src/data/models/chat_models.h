#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// This client's identifiers in one support inbox (kept in the secure store).
struct ChatInboxParams {
    QString chatId;
    QString contactId;
    QString socketId;

    // Throws TypeError for a key that is missing, null or not a text.
    static ChatInboxParams fromJson(const QJsonObject& json);
    // {"chat_id", "contact_id", "socket_id"}
    QJsonObject toJson() const;
    // "{chat_id: …, contact_id: …, socket_id: …}"
    QString toString() const;

    bool operator==(const ChatInboxParams&) const = default;
};

// A file of a message: a received file's address on the chat service, or the local path of a
// file being sent.
struct ChatAttachmentModel {
    Q_GADGET
    QML_VALUE_TYPE(chatAttachmentModel)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString dataUrl MEMBER dataUrl)

public:
    QString fileName;
    QString dataUrl;

    bool operator==(const ChatAttachmentModel&) const = default;
};

// One message of a support conversation.
struct ChatMessageModel {
    Q_GADGET
    QML_VALUE_TYPE(chatMessageModel)
    Q_PROPERTY(bool isUserMessage MEMBER isUserMessage)
    Q_PROPERTY(qint64 timeMs MEMBER timeMs)
    Q_PROPERTY(QVariant text READ textValue)
    Q_PROPERTY(QVariant name READ nameValue)
    Q_PROPERTY(QVariant attachment READ attachmentValue)
    Q_PROPERTY(QVariantList actions READ actionsValue)
    Q_PROPERTY(bool sendFailed MEMBER sendFailed)
    Q_PROPERTY(qint64 localId MEMBER localId)

public:
    bool isUserMessage = false;
    qint64 timeMs = 0;  // milliseconds since the epoch
    // Trimmed, without lone backslash lines and without the service-information tail.
    std::optional<QString> text;
    std::optional<QString> name;  // the sender's name
    std::optional<ChatAttachmentModel> attachment;
    QList<ChatAction> actions;  // one per "__" token of the content, in order
    bool sendFailed = false;
    // Given by the chat holder when the message enters its list (0 before), so a later update
    // finds the same message even after others were added around it.
    qint64 localId = 0;

    // "message_type" 0 is the user's message; "created_at" (required, seconds) becomes
    // milliseconds. Throws TypeError for a missing, null or mistyped required key and for
    // present optional members of another type.
    static ChatMessageModel fromJson(const QJsonObject& json);

    // The cleaned text of a raw content.
    static QString cleanText(const QString& content);
    // One action per token of two underscores and the non-blank run after them.
    static QList<ChatAction> parseActions(const QString& content);

    ChatMessageModel copyWith(bool newSendFailed) const;

    QString toString() const;
    QVariant textValue() const;
    QVariant nameValue() const;
    QVariant attachmentValue() const;
    QVariantList actionsValue() const;

    bool operator==(const ChatMessageModel&) const = default;
};

// A support conversation.
struct ChatResponseModel {
    QString id;  // the text form of "id" whatever its type; "null" when missing
    QList<ChatMessageModel> messages;

    // Missing "messages" give an empty list; each element must be a message object.
    static ChatResponseModel fromJson(const QJsonObject& json);

    bool operator==(const ChatResponseModel&) const = default;
};

#pragma once

#include <QList>
#include <QObject>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/chat_models.h"

// The fields a copy may replace; a field not given keeps its value.
struct ChatStateChanges {
    std::optional<QList<ChatMessageModel>> messageList;
    std::optional<int> olderOperatorMessages;
    std::optional<int> unreadMessagesCount;
    std::optional<bool> isUserInChat;
    std::optional<bool> isInitializing;
    std::optional<bool> isSendError;
    std::optional<bool> isFileSizeError;
};

// What the support chat view shows: the conversation, oldest first, and its flags. Only the
// newest kMaxMessages messages are held; the operator messages before them are only counted.
struct ChatState {
    Q_GADGET
    QML_VALUE_TYPE(chatState)
    Q_PROPERTY(QList<ChatMessageModel> messageList MEMBER messageList)
    Q_PROPERTY(int unreadMessagesCount MEMBER unreadMessagesCount)
    Q_PROPERTY(bool isUserInChat MEMBER isUserInChat)
    Q_PROPERTY(bool isInitializing MEMBER isInitializing)
    Q_PROPERTY(bool isSendError MEMBER isSendError)
    Q_PROPERTY(bool isFileSizeError MEMBER isFileSizeError)
    Q_PROPERTY(int operatorMessagesCount READ operatorMessagesCount)

public:
    static constexpr qsizetype kMaxMessages = 500;

    QList<ChatMessageModel> messageList;
    // Messages not sent by the user that came before messageList and are no longer held.
    int olderOperatorMessages = 0;
    // May be negative when the stored read mark is ahead of the loaded conversation; views
    // treat anything below 1 as nothing unread.
    int unreadMessagesCount = 0;
    bool isUserInChat = false;
    bool isInitializing = false;
    bool isSendError = false;
    bool isFileSizeError = false;

    // Messages not sent by the user (the local greeting and those no longer held included).
    int operatorMessagesCount() const;

    ChatState copyWith(const ChatStateChanges& changes) const;

    bool operator==(const ChatState&) const = default;
};

Q_DECLARE_METATYPE(ChatState)

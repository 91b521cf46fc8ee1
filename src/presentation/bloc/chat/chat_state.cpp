/*
 * Derives the operator message count and builds changed copies of the chat state; neither function
 * alters the state it is called on.
 */
#include "presentation/bloc/chat/chat_state.h"

int ChatState::operatorMessagesCount() const {
    // Starts from the messages no longer held: 3 counted there plus 2 operator and 4 user messages
    // in the list give 5.
    int count = olderOperatorMessages;
    for (const ChatMessageModel& message : messageList)
        if (!message.isUserMessage) ++count;
    return count;
}

ChatState ChatState::copyWith(const ChatStateChanges& changes) const {
    ChatState next = *this;
    if (changes.messageList) next.messageList = *changes.messageList;
    if (changes.olderOperatorMessages) next.olderOperatorMessages = *changes.olderOperatorMessages;
    if (changes.unreadMessagesCount) next.unreadMessagesCount = *changes.unreadMessagesCount;
    if (changes.isUserInChat) next.isUserInChat = *changes.isUserInChat;
    if (changes.isInitializing) next.isInitializing = *changes.isInitializing;
    if (changes.isSendError) next.isSendError = *changes.isSendError;
    if (changes.isFileSizeError) next.isFileSizeError = *changes.isFileSizeError;
    return next;
}

#include "moc_chat_state.cpp"

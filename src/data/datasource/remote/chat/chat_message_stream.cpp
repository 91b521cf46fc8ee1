#include "data/datasource/remote/chat/chat_message_stream.h"

void ChatMessageStream::add(const ChatMessageModel& message) {
    if (m_closed) return;
    // Queued: listeners never run inside the socket's frame handler.
    QMetaObject::invokeMethod(
        this, [this, message] { Q_EMIT messageReceived(message); }, Qt::QueuedConnection);
}

void ChatMessageStream::close() {
    if (m_closed) return;
    m_closed = true;
    // Queued after the messages already added, so those still reach the listeners first.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT closed(); }, Qt::QueuedConnection);
}

#include "moc_chat_message_stream.cpp"

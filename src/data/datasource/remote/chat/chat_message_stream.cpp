#include "data/datasource/remote/chat/chat_message_stream.h"

#include <utility>

void ChatMessageStream::add(const ChatMessageModel& message) {
    if (m_closed) return;
    m_pending.append(message);
    if (m_pending.size() > kMaxBurst) {
        m_pending.removeFirst();
        ++m_passedOver;
    }
    if (m_deliveryPosted) return;
    m_deliveryPosted = true;
    // Queued: listeners never run inside the socket's frame handler.
    QMetaObject::invokeMethod(this, &ChatMessageStream::deliver, Qt::QueuedConnection);
}

void ChatMessageStream::deliver() {
    m_deliveryPosted = false;
    const QList<ChatMessageModel> messages = std::exchange(m_pending, {});
    const qsizetype passedOver = std::exchange(m_passedOver, 0);
    if (!messages.isEmpty()) Q_EMIT messagesReceived(messages, passedOver);
}

void ChatMessageStream::close() {
    if (m_closed) return;
    m_closed = true;
    // Queued after the delivery of the messages already added, so those still reach the
    // listeners first.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT closed(); }, Qt::QueuedConnection);
}

#include "moc_chat_message_stream.cpp"

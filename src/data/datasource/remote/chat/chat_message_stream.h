#pragma once

#include <QList>
#include <QObject>

#include "data/models/chat_models.h"

// The broadcast channel of support messages that arrive over the chat socket. Any number of
// listeners connect to its signals. Messages are handed on in bursts: all that were added before
// the event loop came round go out together, oldest first, after the code that added them has
// returned, to the listeners connected at that moment; a flood is thus one call per turn, not one
// per message. A burst keeps its newest kMaxBurst messages and tells how many older ones it let
// go. After close() nothing more is delivered and `closed` tells every listener that the stream
// has ended.
class ChatMessageStream : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxBurst = 500;

    explicit ChatMessageStream(QObject* parent = nullptr) : QObject(parent) {}

    void add(const ChatMessageModel& message);
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    // `passedOver`: messages of this burst older than `messages`, not handed on.
    void messagesReceived(const QList<ChatMessageModel>& messages, qsizetype passedOver);
    void closed();

private:
    void deliver();

    bool m_closed = false;
    bool m_deliveryPosted = false;
    QList<ChatMessageModel> m_pending;
    qsizetype m_passedOver = 0;
};

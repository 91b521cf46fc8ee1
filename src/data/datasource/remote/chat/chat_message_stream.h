#pragma once

#include <QObject>

#include "data/models/chat_models.h"

// The broadcast channel of support messages that arrive over the chat socket. Any number of
// listeners connect to its signals; each message is delivered from the event loop, after the
// code that added it has returned, to the listeners connected at that moment. After close()
// nothing more is delivered and `closed` tells every listener that the stream has ended.
class ChatMessageStream : public QObject {
    Q_OBJECT

public:
    explicit ChatMessageStream(QObject* parent = nullptr) : QObject(parent) {}

    void add(const ChatMessageModel& message);
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void messageReceived(const ChatMessageModel& message);
    void closed();

private:
    bool m_closed = false;
};

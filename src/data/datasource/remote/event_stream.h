#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

// A single-listener stream of events: values, then at most one error, then the end. The
// producer holds an EventSink, the consumer the EventStream; copies share one channel, so a
// stream can be handed on unchanged.
//
// Events that arrive before the listener are kept and delivered (from the event loop) once it
// listens; later events go to it at once, in order. An error ends the stream. Cancelling the
// subscription stops delivery and tells the producer (which may stop its work).
template <typename T>
class EventStream {
public:
    using DataHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    using DoneHandler = std::function<void()>;

private:
    struct Channel {
        struct Error {
            std::exception_ptr error;
        };
        struct End {};
        using Event = std::variant<T, Error, End>;

        QList<Event> backlog;
        bool listened = false;
        bool flushScheduled = false;
        bool closed = false;    // no more events are accepted
        bool finished = false;  // the listener got the end (or cancelled)
        DataHandler onData;
        ErrorHandler onError;
        DoneHandler onDone;
        std::function<void()> onCancel;

        void push(Event event) {
            if (closed) return;
            if (!std::holds_alternative<T>(event)) closed = true;
            if (!listened || flushScheduled || !backlog.isEmpty()) {
                backlog.append(std::move(event));
                return;
            }
            deliver(event);
        }

        void deliver(const Event& event) {
            if (finished) return;
            if (const T* value = std::get_if<T>(&event)) {
                if (onData) onData(*value);
                return;
            }
            finished = true;
            // Keep the handlers alive while they run: a handler may drop its own subscription.
            auto errorHandler = std::move(onError);
            auto doneHandler = std::move(onDone);
            onData = {};
            if (const Error* error = std::get_if<Error>(&event)) {
                if (errorHandler) errorHandler(error->error);
            }
            if (doneHandler) doneHandler();
        }

        static void flush(const std::shared_ptr<Channel>& self) {
            self->flushScheduled = false;
            while (!self->backlog.isEmpty() && !self->finished) {
                const Event event = self->backlog.takeFirst();
                self->deliver(event);
            }
            self->backlog.clear();
        }
    };

public:
    class Subscription {
    public:
        Subscription() = default;
        // Stops delivery; the producer's cancel hook runs once.
        void cancel() {
            auto channel = m_channel.lock();
            if (!channel || channel->finished) return;
            channel->finished = true;
            channel->closed = true;
            channel->backlog.clear();
            channel->onData = {};
            channel->onError = {};
            channel->onDone = {};
            if (auto hook = std::move(channel->onCancel)) hook();
        }
        bool isActive() const {
            auto channel = m_channel.lock();
            return channel && !channel->finished;
        }

    private:
        friend class EventStream;
        explicit Subscription(std::weak_ptr<Channel> channel) : m_channel(std::move(channel)) {}
        std::weak_ptr<Channel> m_channel;
    };

    // The producer's end of the channel.
    class Sink {
    public:
        Sink() : m_channel(std::make_shared<Channel>()) {}
        EventStream stream() const { return EventStream(m_channel); }
        void add(const T& value) { m_channel->push(typename Channel::Event(value)); }
        void addError(std::exception_ptr error) {
            m_channel->push(typename Channel::Event(typename Channel::Error{std::move(error)}));
        }
        void close() { m_channel->push(typename Channel::Event(typename Channel::End{})); }
        bool isClosed() const { return m_channel->closed; }
        // Runs when the listener cancels before the stream ended.
        void setOnCancel(std::function<void()> hook) { m_channel->onCancel = std::move(hook); }

    private:
        std::shared_ptr<Channel> m_channel;
    };

    // A stream with no producer; listening to it is an error.
    EventStream() = default;

    // Listening twice is a programming error.
    Subscription listen(DataHandler onData, ErrorHandler onError = {}, DoneHandler onDone = {}) {
        if (!m_channel) throw std::logic_error("EventStream: not connected to a producer");
        if (m_channel->listened) throw std::logic_error("EventStream: already listened to");
        m_channel->listened = true;
        m_channel->onData = std::move(onData);
        m_channel->onError = std::move(onError);
        m_channel->onDone = std::move(onDone);
        if (!m_channel->backlog.isEmpty()) {
            m_channel->flushScheduled = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [channel = m_channel] { Channel::flush(channel); },
                Qt::QueuedConnection);
        }
        return Subscription(m_channel);
    }

private:
    explicit EventStream(std::shared_ptr<Channel> channel) : m_channel(std::move(channel)) {}
    std::shared_ptr<Channel> m_channel;
};

template <typename T>
using EventSink = typename EventStream<T>::Sink;

#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

// Turns SIGTERM and SIGINT (a logout, a shutdown, Ctrl+C) into a call on the event loop, so the
// program can end the orderly way instead of being cut off. The handler itself only writes the
// signal's number into a pipe; everything else runs later on the thread that made this object.
// One at a time; the earlier handlers come back when it goes. Nothing on Windows, where a session's
// end reaches the window instead.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place (false on Windows or when the pipe could not be made).
    bool isWatching() const { return m_notifier != nullptr; }

private:
    void readPending();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

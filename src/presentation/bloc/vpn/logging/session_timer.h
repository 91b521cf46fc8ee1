#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class VpnRepository;

// Gives the connection's duration every second while connected, on the injectable clock, and
// keeps the start time in the preferences so a connection found running after a restart of the
// app shows its true duration.
class SessionTimer {
public:
    using Duration = std::chrono::milliseconds;

    // What the timer needs from its state holder.
    struct Hooks {
        // Publishes the duration; none when the timer stops.
        std::function<void(std::optional<Duration>)> emitDuration;
        // The connection status is connected.
        std::function<bool()> isConnected;
        // The state holder has been closed: the next tick ends the timer.
        std::function<bool()> isClosed;
    };

    SessionTimer(VpnRepository& repository, Hooks hooks);
    ~SessionTimer();
    SessionTimer(const SessionTimer&) = delete;
    SessionTimer& operator=(const SessionTimer&) = delete;

    // Nothing when a timer runs already or no duration is given. Unless `restoring`, the
    // session's start is stored, at the first tick (or when the timer is cancelled first).
    QCoro::Task<> startSessionTimer(std::optional<Duration> duration, bool restoring = false);
    // A plain function, so the optional is made before any coroutine frame sees it.
    QCoro::Task<> startSessionTimer(Duration duration, bool restoring = false) {
        return startSessionTimer(std::optional<Duration>(duration), restoring);
    }
    // After a restart that found the core running: continues from the stored start time
    // (from zero when none is stored). Only while connected.
    QCoro::Task<> startReconnectionSessionTimer();
    // Cancels the timer, publishes no duration and forgets the stored start time.
    QCoro::Task<> stopSessionTimer();
    // Cancels the timer only (the state holder is closing); a start not stored yet is stored.
    void cancel();

    bool isRunning() const { return m_timer != nullptr; }
    std::optional<QDateTime> sessionStartTime() const {
        if (!m_sessionStartMs) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*m_sessionStartMs);
    }

private:
    void tick();
    void storeStart();
    Duration elapsed() const;

    VpnRepository& m_repository;
    Hooks m_hooks;
    std::unique_ptr<ClockTimer> m_timer;
    // A timer ended from its own tick lives on until it has returned.
    std::unique_ptr<ClockTimer> m_finishedTimer;
    // Milliseconds since the epoch: each second's tick does arithmetic only, no local time.
    std::optional<qint64> m_sessionStartMs;
    // The start, until it has been handed to the preferences.
    std::optional<qint64> m_startToStore;
};

/*
 * Measures a session as the clock's present time minus a remembered start, so late or missed ticks
 * do not add up to an error. Starting sets that start and a repeating one-second timer, each tick
 * publishes the elapsed time, and stopping clears both the start in memory and the stored one.
 */
#include "presentation/bloc/vpn/logging/session_timer.h"

#include <utility>

#include "core/utils/async/detached.h"
#include "core/utils/time/clock.h"
#include "data/repositories/vpn_repository.h"

SessionTimer::SessionTimer(VpnRepository& repository, Hooks hooks)
    : m_repository(repository), m_hooks(std::move(hooks)) {}

SessionTimer::~SessionTimer() = default;

QCoro::Task<> SessionTimer::startSessionTimer(std::optional<Duration> duration, bool restoring) {
    if (m_timer || !duration) co_return;
    // The start is moved back by the time already elapsed: with a clock at 1000000 and a duration
    // of 90000 it becomes 910000, and elapsed() gives 90000 again.
    m_sessionStartMs = Clock::instance().nowMs() - duration->count();
    // Stored with the first tick rather than now: the write syncs the preference file to the
    // disk, which would hold the connected state's first frame.
    if (!restoring) m_startToStore = m_sessionStartMs;
    if (m_hooks.emitDuration) m_hooks.emitDuration(elapsed());
    m_finishedTimer.reset();
    m_timer = Clock::instance().startTimer(std::chrono::seconds(1), true, [this] { tick(); });
}

QCoro::Task<> SessionTimer::startReconnectionSessionTimer() {
    if (!m_hooks.isConnected || !m_hooks.isConnected()) co_return;
    const std::optional<qint64> startMs = co_await m_repository.getStartSessionTime();
    Duration duration{0};
    if (startMs) duration = Duration(Clock::instance().nowMs() - *startMs);
    const std::optional<Duration> restored = duration;
    co_await startSessionTimer(restored, true);
}

QCoro::Task<> SessionTimer::stopSessionTimer() {
    if (!m_timer) co_return;
    // This must come before cancel(), which would otherwise save the start just as the reset below
    // is about to erase it.
    m_startToStore.reset();
    cancel();
    m_sessionStartMs.reset();
    if (m_hooks.emitDuration) m_hooks.emitDuration(std::nullopt);
    runDetached(m_repository.resetStartSessionTime(),
                QStringLiteral("v2ray_cubit resetStartSessionTime"));
}

void SessionTimer::cancel() {
    // The session itself goes on (the app is closing): a restart continues from its start.
    storeStart();
    if (m_timer) m_timer->cancel();
    m_timer.reset();
}

void SessionTimer::storeStart() {
    if (!m_startToStore) return;
    // The field is emptied as its value is taken, so later ticks find nothing and each start is
    // written once.
    const qint64 startMs = *std::exchange(m_startToStore, std::nullopt);
    runDetached(m_repository.saveStartSessionTime(startMs),
                QStringLiteral("v2ray_cubit saveStartSessionTime"));
}

void SessionTimer::tick() {
    storeStart();
    if (m_hooks.isClosed && m_hooks.isClosed()) {
        if (m_timer) m_timer->cancel();
        // The move also empties m_timer, so isRunning() turns false at once although the timer
        // object still exists.
        m_finishedTimer = std::move(m_timer);
        return;
    }
    if (m_sessionStartMs && m_hooks.emitDuration) m_hooks.emitDuration(elapsed());
}

SessionTimer::Duration SessionTimer::elapsed() const {
    if (!m_sessionStartMs) return Duration{0};
    return Duration(Clock::instance().nowMs() - *m_sessionStartMs);
}

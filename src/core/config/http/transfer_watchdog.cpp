/*
 * Runs one request through its phases with a single timer, which each phase entry replaces. The
 * transport's events move the phase on through enter(), and arm() then starts that phase's
 * time-out. Once finish() is called or a time-out fires, later transport events change nothing.
 */
#include "core/config/http/transfer_watchdog.h"

#include "core/utils/time/clock.h"

TransferWatchdog::TransferWatchdog(Timeouts timeouts, bool hasBody,
                                   std::function<void(HttpFailureType)> onTimeout)
    : m_timeouts(timeouts), m_hasBody(hasBody), m_onTimeout(std::move(onTimeout)) {}

TransferWatchdog::~TransferWatchdog() = default;

void TransferWatchdog::start() {
    enter(Phase::waiting);
}

void TransferWatchdog::startedConnecting() {
    // Entering the phase restarts the connect time-out, so time spent waiting for a free
    // connection does not count against connecting.
    if (m_phase == Phase::waiting) enter(Phase::connecting);
}

void TransferWatchdog::connected() {
    if (m_phase == Phase::waiting || m_phase == Phase::connecting)
        enter(m_hasBody ? Phase::sending : Phase::receiving);
}

void TransferWatchdog::uploadProgress(qint64 sent, qint64 total) {
    // A late upload report must not pull a request that is already receiving back to the send
    // time-out.
    if (m_phase == Phase::finished || m_phase == Phase::receiving) return;
    if (sent <= 0) return;
    // 500 of 500 bytes starts the wait for the reply; with an unknown total (-1) the phase stays
    // sending until received().
    if (total > 0 && sent >= total) {
        enter(Phase::receiving);
        return;
    }
    enter(Phase::sending);  // restarts the send time-out on every step
}

void TransferWatchdog::received() {
    if (m_phase == Phase::finished) return;
    enter(Phase::receiving);  // restarts the receive time-out on every step
}

void TransferWatchdog::finish() {
    m_phase = Phase::finished;
    m_timer.reset();
}

void TransferWatchdog::enter(Phase phase) {
    m_phase = phase;
    switch (phase) {
        case Phase::waiting:
        case Phase::connecting:
            arm(m_timeouts.connect, HttpFailureType::connectionTimeout);
            break;
        case Phase::sending:
            arm(m_timeouts.send, HttpFailureType::sendTimeout);
            break;
        case Phase::receiving:
            arm(m_timeouts.receive, HttpFailureType::receiveTimeout);
            break;
        case Phase::finished:
            m_timer.reset();
            break;
    }
}

void TransferWatchdog::arm(std::optional<std::chrono::milliseconds> timeout, HttpFailureType type) {
    m_timer.reset();
    // An absent, zero or negative time-out leaves the phase without a limit.
    if (!timeout || timeout->count() <= 0) return;
    m_timer = Clock::instance().startTimer(*timeout, false, [this, type] {
        if (m_phase == Phase::finished) return;
        // Set before the callback, so events it triggers cannot arm a new timer.
        m_phase = Phase::finished;
        if (m_onTimeout) m_onTimeout(type);
    });
}

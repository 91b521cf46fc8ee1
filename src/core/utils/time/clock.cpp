/*
 * Implements the system clock on Qt's timers and the delay that works on any Clock. delay starts a
 * one-shot timer through the virtual startTimer and suspends until its callback emits a signal, so
 * a substituted clock controls the wait. Clock::instance prefers the locator's clock on each call
 * and otherwise falls back to one static SystemClock.
 */
#include "core/utils/time/clock.h"

#include <QTimer>
#include <qcoro/qcorosignal.h>

#include "core/config/di/service_locator.h"

namespace {

class QtClockTimer : public ClockTimer {
public:
    QtClockTimer(std::chrono::milliseconds delay, bool repeat, std::function<void()> callback) {
        m_timer.setSingleShot(!repeat);
        m_timer.setTimerType(Qt::PreciseTimer);
        // The callback lives in the connection of m_timer, so destroying this object stops the
        // timer and releases the callback with it.
        QObject::connect(&m_timer, &QTimer::timeout, [cb = std::move(callback)] { cb(); });
        m_timer.start(delay);
    }
    void cancel() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Emits `fired` once; lets a coroutine await any ClockTimer.
class DelaySignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void fired();
};

}  // namespace

QCoro::Task<> Clock::delay(std::chrono::milliseconds delay) {
    DelaySignal signal;
    bool fired = false;
    // The callback refers to locals of the coroutine; timer is declared after them and so is
    // destroyed first.
    auto timer = startTimer(delay, false, [&] {
        fired = true;
        Q_EMIT signal.fired();
    });
    // A clock may run the callback inside startTimer; the signal has then already passed, and
    // awaiting it would never end.
    if (!fired) co_await qCoro(&signal, &DelaySignal::fired);
}

Clock& Clock::instance() {
    if (Clock* clock = sl.find<Clock>()) return *clock;
    static SystemClock systemClock;
    return systemClock;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<ClockTimer> SystemClock::startTimer(std::chrono::milliseconds delay, bool repeat,
                                                    std::function<void()> callback) {
    return std::make_unique<QtClockTimer>(delay, repeat, std::move(callback));
}

#include "clock.moc"

#include "moc_clock.cpp"

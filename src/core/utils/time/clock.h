#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

// Wakes a coroutine that waits on a Clock (Clock::waitForSignal).
class ClockWake : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

// A timer started through a Clock. Destroying the handle cancels it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// The one source of "now", delays and timers for the app logic, so retries, polls,
// countdowns and day rules can run on virtual time in tests.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds since the epoch: the same instant as now(), for arithmetic on times.
    virtual qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    // Calls `callback` once after `delay`, or every `delay` when `repeat` is true.
    virtual std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds delay, bool repeat,
                                                   std::function<void()> callback) = 0;

    // Completes after `delay`.
    QCoro::Task<> delay(std::chrono::milliseconds delay);

    // Completes on the next `signal` of `sender`, or after `timeout` on this clock, whichever
    // comes first; answers whether the signal came.
    template <typename Sender, typename Signal>
    QCoro::Task<bool> waitForSignal(Sender* sender, Signal signal,
                                    std::chrono::milliseconds timeout);

    // The locator's clock; the system clock before the locator has one (start-up's first log
    // lines) and after it let go of it.
    static Clock& instance();
};

template <typename Sender, typename Signal>
QCoro::Task<bool> Clock::waitForSignal(Sender* sender, Signal signal,
                                       std::chrono::milliseconds timeout) {
    ClockWake wake;
    bool signalled = false;
    bool timedOut = false;
    QObject::connect(sender, signal, &wake, [&] {
        signalled = true;
        Q_EMIT wake.fired();
    });
    auto timer = startTimer(timeout, false, [&] {
        timedOut = true;
        Q_EMIT wake.fired();
    });
    if (!signalled && !timedOut) co_await qCoro(&wake, &ClockWake::fired);
    co_return signalled;
}

class SystemClock : public Clock {
public:
    QDateTime now() const override;
    // Without a local time: the time zone is not looked up (a file read on some systems).
    qint64 nowMs() const override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds delay, bool repeat,
                                           std::function<void()> callback) override;
};

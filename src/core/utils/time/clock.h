#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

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
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    // Calls `callback` once after `delay`, or every `delay` when `repeat` is true.
    virtual std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds delay, bool repeat,
                                                   std::function<void()> callback) = 0;

    // Completes after `delay`.
    QCoro::Task<> delay(std::chrono::milliseconds delay);

    // The locator's clock; the system clock before the locator has one (start-up's first log
    // lines) and after it let go of it.
    static Clock& instance();
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds delay, bool repeat,
                                           std::function<void()> callback) override;
};

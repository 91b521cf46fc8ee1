#pragma once

#include <QDateTime>
#include <map>
#include <memory>

#include "core/utils/time/clock.h"
#include "seam_guard.h"

// Virtual time for tests: nothing happens until advance(), which fires every due timer in
// order (moving "now" to each one's due time) and resumes what awaited them.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));
    ~ManualClock() override;

    QDateTime now() const override { return m_now; }
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds delay, bool repeat,
                                           std::function<void()> callback) override;

    void advance(std::chrono::milliseconds by);
    void setNow(const QDateTime& now) { m_now = now; }
    int activeTimers() const;

private:
    struct Entry {
        qint64 due;
        qint64 interval;
        bool repeat;
        bool active = true;
        std::function<void()> callback;
    };
    QDateTime m_now;
    qint64 m_nextId = 0;
    std::map<qint64, std::shared_ptr<Entry>> m_entries;
};

// Puts a ManualClock in place of the system clock for the scope of a test.
class ScopedManualClock {
public:
    ScopedManualClock() { m_seams.use<Clock>(clock); }
    ManualClock clock;

private:
    testsupport::SeamGuard m_seams;
};

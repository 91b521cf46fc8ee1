/*
 * Runs timers on virtual time: startTimer() files an entry with its due time, and advance() walks
 * from one due time to the next, running the callbacks on the caller's stack. The map owns the
 * entries, and a timer's handle holds only a weak view of the active flag. Cancelling clears that
 * flag; the entry itself leaves the map in a later pass of advance().
 */
#include "manual_clock.h"

#include <QCoreApplication>

namespace {
class ManualTimerHandle : public ClockTimer {
public:
    explicit ManualTimerHandle(std::weak_ptr<bool> active) : m_active(std::move(active)) {}
    ~ManualTimerHandle() override { cancel(); }
    void cancel() override {
        if (auto flag = m_active.lock()) *flag = false;
    }
    bool isActive() const override {
        auto flag = m_active.lock();
        return flag && *flag;
    }

private:
    std::weak_ptr<bool> m_active;
};
}  // namespace

ManualClock::ManualClock(QDateTime start) : m_now(std::move(start)) {}
ManualClock::~ManualClock() = default;

std::unique_ptr<ClockTimer> ManualClock::startTimer(std::chrono::milliseconds delay, bool repeat,
                                                    std::function<void()> callback) {
    auto entry = std::make_shared<Entry>();
    entry->due = m_now.toMSecsSinceEpoch() + delay.count();
    // At least 1 ms, or a repeating timer with zero delay would stay due at the same instant and
    // advance() would never end.
    entry->interval = std::max<qint64>(1, delay.count());
    entry->repeat = repeat;
    entry->callback = std::move(callback);
    m_entries.emplace(m_nextId++, entry);
    // The handle sees the entry's active flag through an aliasing pointer.
    return std::make_unique<ManualTimerHandle>(std::shared_ptr<bool>(entry, &entry->active));
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const qint64 target = m_now.toMSecsSinceEpoch() + by.count();
    for (;;) {
        // Pending events run first in each round, since they may start or cancel timers that count
        // for this pass.
        QCoreApplication::processEvents();
        // Earliest due active timer; ties go to the one started first.
        std::shared_ptr<Entry> next;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (!it->second->active) {
                it = m_entries.erase(it);
                continue;
            }
            if (it->second->due <= target && (!next || it->second->due < next->due))
                next = it->second;
            ++it;
        }
        if (!next) break;
        m_now = QDateTime::fromMSecsSinceEpoch(next->due, m_now.timeSpec());
        // Rearmed or retired before the callback runs, so a cancel() inside it sticks. A 50 ms
        // repeat under advance(120) fires at 50 and 100, then waits at 150 while now ends at 120.
        if (next->repeat)
            next->due += next->interval;
        else
            next->active = false;
        auto callback = next->callback;  // the callback may cancel or restart timers
        callback();
    }
    m_now = QDateTime::fromMSecsSinceEpoch(target, m_now.timeSpec());
    QCoreApplication::processEvents();
}

int ManualClock::activeTimers() const {
    int count = 0;
    // Cancelled entries can still sit in the map, so its size could count too many.
    for (const auto& [id, entry] : m_entries) count += entry->active ? 1 : 0;
    return count;
}

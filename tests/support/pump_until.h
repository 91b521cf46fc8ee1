#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>
#include <chrono>
#include <functional>

class ManualClock;

namespace testsupport {

// Wall time after which a wait gives up. Only a test that is already broken (its condition never
// comes true) reaches it, so it is generous: a loaded machine is slow, not broken. It stays well
// below ctest's limit for one test, so the failing wait is the one reported.
inline constexpr int kHangLimitMs = 60000;

// The one way a test waits for something it expects: runs the event loop until `done` holds.
// `limitMs` only ends a test that is already broken; nothing relies on it passing. Answers
// whether the condition holds.
inline bool pumpUntil(const std::function<bool()>& done, int limitMs = kHangLimitMs) {
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Events, deferred deletes, then a short rest for conditions no event announces (a
        // file another process writes).
        QTest::qWait(2);
    }
    return true;
}

// How a wait on virtual time lets the clock move.
struct VirtualSteps {
    // How far the clock moves at a time: below the shortest delay a test tells apart.
    std::chrono::milliseconds step{50};
    // Virtual time after which the wait gives up (the condition is not coming).
    std::chrono::milliseconds limit{std::chrono::minutes(10)};
    // The rest of a quiet round before the clock moves: the real time another process (a core
    // starting) gets at least for each step.
    std::chrono::milliseconds rest{2};
    // When set, the clock stands still while it answers false: something real is under way (a
    // process starting, a request in flight) that virtual time must not overtake however slow
    // the machine is.
    std::function<bool()> mayAdvance;
};

// The same wait while virtual time passes: the clock moves on one step whenever this process
// has nothing left to do (so what real work is under way here comes first, however slow the
// machine) until `done` holds. Bounded by virtual time (`steps.limit`); the wall limit only
// catches a hang.
bool pumpUntil(ManualClock& clock, const std::function<bool()>& done,
               const VirtualSteps& steps = {});

// Runs the event loop until it has nothing left to do: queued calls, deferred deletes and the
// traffic between this process's sockets (the local backend and its clients on loopback) are
// over. No time passes for timers that are not due, so a test can show that something did not
// happen: first this, then virtual time, then the check. Sees nothing of other processes.
inline void runUntilIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int quietRounds = 0;
    // A loop that never idles (a zero timer firing for ever) ends after the cap.
    for (int round = 0; round < 10000 && quietRounds < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quietRounds = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quietRounds + 1;
    }
}

}  // namespace testsupport

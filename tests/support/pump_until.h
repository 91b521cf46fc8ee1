#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>
#include <functional>

namespace testsupport {

// The one way a test waits for something it expects: runs the event loop until `done` holds.
// `limitMs` only ends a test that is already broken (the condition never comes true); nothing
// relies on it passing. Answers whether the condition holds.
inline bool pumpUntil(const std::function<bool()>& done, int limitMs = 10000) {
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // Events, deferred deletes, then a short rest for conditions no event announces (a
        // file another process writes).
        QTest::qWait(2);
    }
    return true;
}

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

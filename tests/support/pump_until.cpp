#include "pump_until.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>

#include "manual_clock.h"

namespace testsupport {

bool pumpUntil(ManualClock& clock, const std::function<bool()>& done, const VirtualSteps& steps) {
    const QDeadlineTimer hang(kHangLimitMs);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto pumped = [dispatcher] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dispatcher->processEvents(QEventLoop::AllEvents);
    };
    std::chrono::milliseconds moved{0};
    int busyRounds = 0;
    while (!done()) {
        if (hang.hasExpired() || moved > steps.limit) return false;
        // Time moves only after a round with nothing to do, a short rest included (for what
        // other processes send). A loop that is never idle (an animation, a zero timer) still
        // lets it move now and then.
        bool busy = pumped();
        if (!busy) {
            QTest::qSleep(int(steps.rest.count()));
            busy = pumped();
        }
        if (busy && ++busyRounds < 10) continue;
        busyRounds = 0;
        if (done()) return true;
        if (steps.mayAdvance && !steps.mayAdvance()) continue;
        clock.advance(steps.step);
        moved += steps.step;
    }
    return true;
}

}  // namespace testsupport

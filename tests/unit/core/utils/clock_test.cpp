/*
 * Simulated time is stepped by hand here to check which waiting coroutines and timers run, and at
 * which instant. A coroutine or timer is started first and stays pending, then an advance of the
 * clock resumes whatever has come due. ScopedManualClock has to exist before a coroutine asks
 * Clock::instance() for a delay, since that is how the waiting code reaches the manual clock. The
 * last two tests leave simulated time: one measures a real delay, the other checks how a detached
 * task reports an exception.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <vector>

#include "await_task.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "manual_clock.h"
#include "seam_guard.h"

namespace {

using namespace std::chrono_literals;

// The log is held by reference across the wait, so the vector must outlive the delay; id and delay
// are copied into the coroutine.
QCoro::Task<> waitAndRecord(std::vector<int>& log, int id, std::chrono::milliseconds delay) {
    co_await Clock::instance().delay(delay);
    log.push_back(id);
}

TEST(ManualClockTest, DelaysResumeInDueOrderOnlyWhenTimeAdvances) {
    ScopedManualClock time;
    const QDateTime start = time.clock.now();
    std::vector<int> log;
    // Started as 4, 0, 2 so that start order and due order differ.
    runDetached(waitAndRecord(log, 4, 4000ms), "test");
    runDetached(waitAndRecord(log, 0, 0ms), "test");
    runDetached(waitAndRecord(log, 2, 2000ms), "test");
    EXPECT_TRUE(log.empty());
    time.clock.advance(0ms);
    EXPECT_EQ(log, std::vector<int>{0});
    // Leaves the 2000 ms wait one millisecond short, so a wait that ends early would show up.
    time.clock.advance(1999ms);
    EXPECT_EQ(log, std::vector<int>{0});
    time.clock.advance(1ms);
    EXPECT_EQ(log, (std::vector<int>{0, 2}));
    time.clock.advance(10s);
    EXPECT_EQ(log, (std::vector<int>{0, 2, 4}));
    // 0 + 1999 + 1 + 10000 = 12000 ms: the clock moves by the full amount asked, even past the
    // last due wait.
    EXPECT_EQ(start.msecsTo(time.clock.now()), 12000);
}

TEST(ManualClockTest, WaitingForASignalEndsOnTheSignalOrOnTheTimeOut) {
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> signalAt;
        bool signalled;
        qint64 endedAtMs;
    } cases[] = {
        {"signal first", 300ms, true, 300},
        {"no signal", std::nullopt, false, 1000},
        {"signal too late", 1500ms, false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedManualClock time;
        const qint64 start = time.clock.nowMs();
        ClockWake sender;
        std::optional<bool> result;
        qint64 endedAt = -1;
        // Named: the coroutine reads its captures while it runs.
        auto wait = [&]() -> QCoro::Task<> {
            result = co_await Clock::instance().waitForSignal(&sender, &ClockWake::fired, 1000ms);
            endedAt = time.clock.nowMs() - start;
        };
        runDetached(wait(), "test");
        // The handle is kept until the end of the case, because dropping it would cancel the timer
        // before the signal.
        auto signalTimer =
            c.signalAt ? time.clock.startTimer(*c.signalAt, false, [&] { Q_EMIT sender.fired(); })
                       : nullptr;
        // One step passes every due time, yet endedAt must read 300 or 1000 and not 2000: the
        // clock has to show each due time while its callback runs.
        time.clock.advance(2000ms);
        EXPECT_EQ(result, c.signalled);
        EXPECT_EQ(endedAt, c.endedAtMs);
    }
}

TEST(ManualClockTest, RepeatingTimersFireEveryPeriodUntilCancelled) {
    ManualClock clock;
    int fired = 0;
    auto timer = clock.startTimer(1s, true, [&] { ++fired; });
    // Periods end at 1000, 2000 and 3000 ms; the half period left over does not fire.
    clock.advance(3500ms);
    EXPECT_EQ(fired, 3);
    timer->cancel();
    clock.advance(5s);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isActive());

    // Dropping the handle cancels too.
    clock.startTimer(1s, false, [&] { fired += 100; });
    clock.advance(2s);
    EXPECT_EQ(fired, 3);
}

TEST(SystemClockTest, DelayWaitsOnTheEventLoop) {
    QElapsedTimer elapsed;
    elapsed.start();
    testsupport::awaitTask(Clock::instance().delay(30ms));
    // The 5 ms of slack allows for a timer that fires slightly early; there is no upper bound, as
    // a busy machine may be late.
    EXPECT_GE(elapsed.elapsed(), 25);
}

TEST(RunDetachedTest, AnEscapedFailureIsLoggedWithItsContext) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    testsupport::SeamGuard seams;
    seams.use<AppLogger>(logger);
    QString reported;
    runDetached(
        []() -> QCoro::Task<> {
            throw std::runtime_error("went wrong");
            co_return;
        }(),
        "v2ray_cubit connect", [&](const QString& error) { reported = error; });
    EXPECT_EQ(reported, "went wrong");
    ASSERT_FALSE(logger.history().isEmpty());
    EXPECT_EQ(logger.history().last().message, "v2ray_cubit connect error: went wrong");
}

}  // namespace

/*
 * Drives a TransferWatchdog through scripted request lives on a manual clock and checks which
 * time-out fires and at what moment. A table of steps is replayed event by event, each after its
 * own wait, and a last long advance lets a limit still pending run out. The callback records the
 * kind of failure and the virtual time, so no test really waits. A second test covers requests
 * that must stay silent: a finished one and one without limits.
 */
#include "core/config/http/transfer_watchdog.h"

#include <gtest/gtest.h>

#include "manual_clock.h"

using namespace std::chrono_literals;

namespace {

// One step of a request's life: wait `after`, then feed an event (or nothing).
enum class Event { none, startedConnecting, connected, upload, uploadDone, received, finish };

// The wait counts from the step before, not from the start, so the moment of an event is the sum
// of the waits up to it.
struct Step {
    std::chrono::milliseconds after;
    Event event;
};

struct Case {
    const char* name;
    bool hasBody;
    std::vector<Step> steps;
    // The failure and when it fired (ms since start), checked 60 s after the last step.
    std::optional<HttpFailureType> expected;
    // Counted from start(), and not looked at when no failure is expected.
    qint64 atMs;
};

TEST(TransferWatchdogTest, EachPhaseRunsOnItsOwnLimit) {
    // All three limits are equal, so the kind of failure shows which phase was running and the
    // time shows when its limit was last restarted.
    const TransferWatchdog::Timeouts limits{15000ms, 15000ms, 15000ms};
    // The expected time is the moment of the last event that restarts a limit, plus 15000. The
    // stalled upload: 100 + 1000 + 15000 = 16100. The trickling reply: 10 + 3 * 14000 + 15000 =
    // 57010, since each received event starts the limit anew. The slow but healthy request lasts
    // 56000 in all and still passes, because no single gap reaches 15000.
    const Case cases[] = {
        {"connect never completes",
         false,
         {{0ms, Event::startedConnecting}},
         HttpFailureType::connectionTimeout,
         15000},
        {"reused connection, no answer", false, {}, HttpFailureType::connectionTimeout, 15000},
        {"connected after 10 s, silent server",
         false,
         {{0ms, Event::startedConnecting}, {10000ms, Event::connected}},
         HttpFailureType::receiveTimeout,
         25000},
        {"slow connect and slow answer are both fine",
         false,
         {{0ms, Event::startedConnecting},
          {14000ms, Event::connected},
          {14000ms, Event::received},
          {14000ms, Event::received},
          {14000ms, Event::finish}},
         std::nullopt,
         0},
        {"upload stalls",
         true,
         {{0ms, Event::startedConnecting}, {100ms, Event::connected}, {1000ms, Event::upload}},
         HttpFailureType::sendTimeout,
         16100},
        {"upload keeps moving, then no answer",
         true,
         {{0ms, Event::startedConnecting},
          {100ms, Event::connected},
          {10000ms, Event::upload},
          {10000ms, Event::upload},
          {10000ms, Event::uploadDone}},
         HttpFailureType::receiveTimeout,
         45100},
        {"reused connection: request written, no answer",
         false,
         {{200ms, Event::connected}},
         HttpFailureType::receiveTimeout,
         15200},
        {"the first body bytes written show the connection, then the upload stalls",
         true,
         {{0ms, Event::startedConnecting}, {14000ms, Event::upload}},
         HttpFailureType::sendTimeout,
         29000},
        {"trickling reply",
         false,
         {{0ms, Event::startedConnecting},
          {10ms, Event::connected},
          {14000ms, Event::received},
          {14000ms, Event::received},
          {14000ms, Event::received}},
         HttpFailureType::receiveTimeout,
         57010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh clock for each case, set up before the watchdog so that its timers run on it and
        // none is left over from the case before.
        ScopedManualClock time;
        const qint64 start = time.clock.nowMs();
        std::optional<HttpFailureType> fired;
        qint64 firedAt = -1;
        // A second firing would overwrite the first, so a watchdog that fired again later would
        // show up as a wrong time.
        TransferWatchdog watchdog(limits, c.hasBody, [&](HttpFailureType type) {
            fired = type;
            firedAt = time.clock.nowMs() - start;
        });
        // Starts the connection limit by itself: the case without any steps must fail 15000 ms
        // after this call.
        watchdog.start();
        for (const Step& step : c.steps) {
            time.clock.advance(step.after);
            switch (step.event) {
                case Event::none:
                    break;
                case Event::startedConnecting:
                    watchdog.startedConnecting();
                    break;
                case Event::connected:
                    watchdog.connected();
                    break;
                case Event::upload:
                    // The same numbers are passed each time. In the moving upload the second call,
                    // at 20100, must restart the limit all the same, or it would run out at 25100,
                    // before the upload ends at 30100.
                    watchdog.uploadProgress(10, 100);
                    break;
                case Event::uploadDone:
                    // All bytes are sent, so from here on the limit for the reply applies.
                    watchdog.uploadProgress(100, 100);
                    break;
                case Event::received:
                    watchdog.received();
                    break;
                case Event::finish:
                    watchdog.finish();
                    break;
            }
        }
        // Four times the limit, so whatever is pending fires within it. The callback must read the
        // clock at its due time, not at the end of this jump.
        time.clock.advance(60000ms);
        EXPECT_EQ(fired, c.expected);
        if (c.expected) {
            EXPECT_EQ(firedAt, c.atMs);
        }
    }
}

TEST(TransferWatchdogTest, FinishedOrUnlimitedRequestsNeverFire) {
    ScopedManualClock time;
    bool fired = false;
    TransferWatchdog finished({1000ms, 1000ms, 1000ms}, false,
                              [&](HttpFailureType) { fired = true; });
    finished.start();
    finished.finish();
    // Declared with a body, so that connected() leads into the upload phase, which has no limit
    // either.
    TransferWatchdog unlimited({std::nullopt, std::nullopt, std::nullopt}, true,
                               [&](HttpFailureType) { fired = true; });
    unlimited.start();
    unlimited.connected();
    time.clock.advance(3600s);
    EXPECT_FALSE(fired);
    // The unlimited request has not been finished at this point, so a missing limit must mean no
    // timer at all, not a very long one.
    EXPECT_EQ(time.clock.activeTimers(), 0);
}

}  // namespace

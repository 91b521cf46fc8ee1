/*
 * Checks the session timer on a manual clock: what it publishes, what it stores and when it ends.
 * A start publishes the elapsed time at once and again with each tick, while the start time
 * reaches the preference store through the repository. A stop publishes an empty value and erases
 * the stored start, whereas a cancel only ends the ticks and leaves the session to be restored.
 * The timer learns about the connection and its holder through callbacks, which tests steer with
 * two flags.
 */
#include "presentation/bloc/vpn/logging/session_timer.h"

#include <gtest/gtest.h>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/vpn_repository.h"
#include "in_memory_preference_store.h"
#include "manual_clock.h"
#include "seam_guard.h"

using namespace std::chrono_literals;
using Duration = SessionTimer::Duration;

namespace {

class SessionTimerTest : public ::testing::Test {
protected:
    // The constructor body runs after the members are built, so the seams are in place before a
    // test starts the timer but not while the timer itself is constructed.
    SessionTimerTest() {
        seams.use<AppLogger>(logger);
        seams.use<PreferenceStore>(prefs);
    }

    // Reads the raw store and not the repository, so it shows what was really written.
    std::optional<qint64> storedStart() const {
        return prefs.getInt(VpnStorage::kStartSessionTime);
    }
    // `duration` is the time already elapsed when the count begins; `restoring` marks a session
    // whose start is not to be stored again.
    void start(std::optional<Duration> duration, bool restoring = false) {
        testsupport::awaitTask(timer.startSessionTimer(duration, restoring));
    }
    void stop() { testsupport::awaitTask(timer.stopSessionTimer()); }
    void restore() { testsupport::awaitTask(timer.startReconnectionSessionTimer()); }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    ScopedManualClock time;
    VpnStorage storage;
    VpnRepository repository{storage};
    std::vector<std::optional<Duration>> emitted;
    // The callbacks read these flags at each call, so a test can change them while the timer runs.
    bool connected = true;
    bool closed = false;
    SessionTimer timer{repository,
                       {.emitDuration = [this](std::optional<Duration> d) { emitted.push_back(d); },
                        .isConnected = [this] { return connected; },
                        .isClosed = [this] { return closed; }}};

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(SessionTimerTest, CountsEverySecondFromZeroAndStoresTheStartAtTheFirstTick) {
    // The manual clock stands still between advances, so this is exactly the moment the timer
    // takes as its start.
    const qint64 startMs = time.clock.nowMs();
    start(0ms);
    // Not written with the start: that write would hold the connected state's first frame.
    EXPECT_EQ(storedStart(), std::nullopt);
    // One millisecond short of the first tick nothing is stored; the next millisecond completes
    // the second and writes it.
    time.clock.advance(999ms);
    EXPECT_EQ(storedStart(), std::nullopt);
    time.clock.advance(1ms);
    EXPECT_EQ(storedStart(), startMs);
    // The key is removed behind the timer's back: if a later tick wrote it again, it would
    // reappear after the two seconds.
    prefs.values.remove(VpnStorage::kStartSessionTime);
    time.clock.advance(2s);
    EXPECT_EQ(storedStart(), std::nullopt);  // stored once
    // Put back so that the stop below has something to erase.
    prefs.values.insert(VpnStorage::kStartSessionTime, QVariant::fromValue(startMs));
    EXPECT_EQ(emitted, (std::vector<std::optional<Duration>>{0s, 1s, 2s, 3s}));

    start(0ms);  // already running: nothing
    start(std::nullopt);
    // Still the four values 0, 1, 2 and 3 seconds: a second start neither restarts the count nor
    // publishes.
    EXPECT_EQ(emitted.size(), 4u);
    EXPECT_EQ(timer.sessionStartTime(), QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC));

    stop();
    // The empty value is the fifth and last one published; five more seconds add nothing.
    EXPECT_EQ(emitted.back(), std::nullopt);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.sessionStartTime());
    EXPECT_EQ(storedStart(), std::nullopt);
    time.clock.advance(5s);
    EXPECT_EQ(emitted.size(), 5u);
    EXPECT_EQ(time.clock.activeTimers(), 0);

    emitted.clear();
    stop();  // not running: nothing
    EXPECT_TRUE(emitted.empty());
}

TEST_F(SessionTimerTest, RestoreContinuesFromTheStoredStart) {
    struct Case {
        const char* name;
        std::optional<qint64> storedAgoMs;
        bool connected;
        std::vector<std::optional<Duration>> expected;  // after one more second
    };
    // With a start 90,000 ms in the past the count opens at 90 s, and one second later reaches 91
    // s. Without a connection the stored start is ignored and nothing is published.
    const Case cases[] = {
        {"stored 90 s ago", 90'000, true, {90s, 91s}},
        {"nothing stored counts from zero", std::nullopt, true, {0s, 1s}},
        {"not connected", 90'000, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new timer on the same repository stands for a restarted app: it knows only what the
        // store holds.
        SessionTimer restored{
            repository,
            {.emitDuration = [this](std::optional<Duration> d) { emitted.push_back(d); },
             .isConnected = [&c] { return c.connected; },
             .isClosed = [] { return false; }}};
        emitted.clear();
        prefs.values.remove(VpnStorage::kStartSessionTime);
        if (c.storedAgoMs)
            prefs.values.insert(VpnStorage::kStartSessionTime,
                                QVariant::fromValue(time.clock.nowMs() - *c.storedAgoMs));
        // Where nothing was stored, this stays empty even past the first tick, at which an
        // ordinary start would have written.
        const std::optional<qint64> before = storedStart();

        testsupport::awaitTask(restored.startReconnectionSessionTimer());
        time.clock.advance(1s);

        EXPECT_EQ(emitted, c.expected);
        EXPECT_EQ(storedStart(), before);  // a restore never rewrites the start
        restored.cancel();
    }
}

TEST_F(SessionTimerTest, ClosedHolderEndsTheTimerAtItsNextTick) {
    // A start with 10 s already elapsed publishes 10 s at once and 11 s after the first tick.
    start(10s, true);
    EXPECT_EQ(storedStart(), std::nullopt);  // restoring stores nothing
    time.clock.advance(1s);
    closed = true;
    // The first of these three seconds finds the holder closed, ends the timer and publishes
    // nothing, not even an empty value.
    time.clock.advance(3s);
    EXPECT_EQ(emitted, (std::vector<std::optional<Duration>>{10s, 11s}));
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(time.clock.activeTimers(), 0);
}

TEST_F(SessionTimerTest, CancelStopsTheTicksWithoutPublishing) {
    const qint64 startMs = time.clock.nowMs();
    start(0ms);
    time.clock.advance(400ms);
    timer.cancel();
    time.clock.advance(3s);
    // No empty value follows, which is how a cancel differs from a stop for whoever listens.
    EXPECT_EQ(emitted, (std::vector<std::optional<Duration>>{0s}));
    // The session itself goes on (the app is closing): its start is stored before the first tick.
    EXPECT_EQ(storedStart(), startMs);
}

TEST_F(SessionTimerTest, AStopBeforeTheFirstTickStoresNothing) {
    start(0ms);
    time.clock.advance(400ms);
    stop();
    // Time goes on well past the first tick, so a write still pending from the stopped session
    // would show.
    time.clock.advance(3s);
    EXPECT_EQ(storedStart(), std::nullopt);

    // The next session stores its own start, not the stopped one's.
    const qint64 nextMs = time.clock.nowMs();
    start(0ms);
    time.clock.advance(1s);
    // This session began 3.4 s after the first one, so a start kept from the stopped session would
    // not match.
    EXPECT_EQ(storedStart(), nextMs);
}

}  // namespace

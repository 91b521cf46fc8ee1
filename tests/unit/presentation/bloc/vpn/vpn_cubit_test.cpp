// The connection state machine: the real core bridge with fake core processes, recorded
// firewall commands, the real data owners and stand-ins for the rest, all on virtual time.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/process_inspector.h"
#include "engine_fixture.h"
#include "fake_process_launcher.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "presentation/bloc/vpn/core_bridge_cubit.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "recording_command_runner.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Process paths as the test sets them. An id that was not entered gives an empty path, as for a
// process that does not exist.
class ProcessTable : public ProcessInspector {
public:
    QString executablePath(qint64 pid) const override { return paths.value(pid); }
    QMap<qint64, QString> paths;
};

// Name and location get the same text, so one argument is enough to make either an ordinary server
// or one such as "whitelist-ch".
ServerModel makeServer(const QString& name) {
    ServerModel server;
    server.name = name;
    server.location = name;
    return server;
}

// Nothing happens here by itself: a fake core ends when the test calls exit on it, and timers run
// when the test advances the clock. Each test can therefore stop at an exact moment between two
// steps of the connection.
class VpnCubitTest : public vpntest::EngineFixture {
protected:
    void SetUp() override {
        select(germany);
        SubscriptionInfoModel info;
        // TheAccountIdNeverReachesTheLog looks for this number, so the two must stay the same.
        info.id = 987654;
        info.status = QStringLiteral("active");
        info.serverTime = 1000;
        info.expDate = 2000;
        account.subscription = info;
        logger.setConsoleSink([](const QString&) {});

        cubit = std::make_unique<CoreBridgeCubit>(
            logger, owners(), nullptr,
            CoreBridgePlatform{launcher, runner, processes, workDir.path()});
        // Records changes of status, not each notice: a state change that touches just a flag adds
        // nothing. After a test clears the list, the next notice adds the current status even if
        // it is the same as before the clearing.
        QObject::connect(cubit.get(), &CubitBase::stateChanged, [this] {
            if (statuses.isEmpty() || statuses.last() != cubit->state().status)
                statuses << cubit->state().status;
        });
    }

    // `statuses` is declared after `cubit` and would be destroyed before it. Ending the cubit here
    // means that a state change during its destruction still finds the list the lambda writes to.
    void TearDown() override { cubit.reset(); }

    void connectNow() { awaitTask(cubit->connect()); }
    // The newest core, so the result changes with each retry or reconnect. A test that needs an
    // older one must keep its pointer, as ReconnectWhileConnectedNeverPassesThroughDisconnected
    // does.
    FakeChildProcess* core() const { return launcher.last(); }
    // Counts the cores started so far, ended ones included. A first connect and one retry give 2.
    qsizetype cores() const { return launcher.children.size(); }
    qint64 connectCount() const { return counted(VpnStorage::kConnectCount); }
    qint64 disconnectCount() const { return counted(VpnStorage::kDisconnectCount); }

    QStringList logsContaining(const QString& part) const {
        return testsupport::logMessages(logger).filter(part);
    }

    // Puts argument lists into the form of runner.lines(), the program and its arguments joined by
    // "|", so that expected and recorded commands can be compared as plain lists.
    QStringList netsh(const QList<QStringList>& commands) const {
        QStringList lines;
        for (const QStringList& arguments : commands)
            lines << QStringLiteral("netsh|") + arguments.join(u'|');
        return lines;
    }
    // The expected lines come from the bridge's own command lists, so the tests check which set
    // ran, how often and in what order, and need no change when a rule's text does.
    QStringList blockLines() { return netsh(cubit->coreBridge().killSwitchCommands()); }
    QStringList resetLines() { return netsh(cubit->coreBridge().killSwitchResetCommands()); }

    const ServerModel germany = makeServer(QStringLiteral("germany"));
    ScopedManualClock time;
    QTemporaryDir workDir;
    FakeProcessLauncher launcher;
    RecordingCommandRunner runner;
    ProcessTable processes;

    std::unique_ptr<CoreBridgeCubit> cubit;
    QList<VpnStatus> statuses;
};

TEST_F(VpnCubitTest, ConnectsAndAUserDisconnectIsNotRetried) {
    connectNow();
    EXPECT_EQ(statuses, (QList<VpnStatus>{VpnStatus::connecting, VpnStatus::connected}));
    EXPECT_EQ(cores(), 1);
    EXPECT_EQ(cubit->trayIconPath(), VpnCubit::kTrayIconConnected);
    EXPECT_EQ(cubit->currentConfig(), QStringLiteral("{\"log\":{}}"));

    time.clock.advance(30s);
    EXPECT_EQ(connectCount(), 1);  // the connection stayed up for 30 s

    awaitTask(cubit->disconnect());
    // Stopping takes two steps: disconnect() asks for the kill, and the fake core reports its end
    // at exit(0) below. An end that follows the user's stop must not count as a drop.
    ASSERT_TRUE(core()->wasKilled());
    core()->exit(0);
    time.clock.advance(20s);

    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(cubit->trayIconPath(), VpnCubit::kTrayIconDisconnected);
    EXPECT_EQ(cores(), 1);
    EXPECT_TRUE(logsContaining(QStringLiteral("Retry (")).isEmpty());
    EXPECT_EQ(disconnectCount(), 1);
    EXPECT_FALSE(cubit->state().isServerError);
    EXPECT_TRUE(runner.calls.isEmpty());  // kill switch off: no firewall commands at all
}

// The session time's tick reaches the state every second, but views hear of it on its own
// notice: a binding on the rest of the state (in a window in the tray) is not evaluated again
// for it. Anything else that changes, with or without the time, is the state's notice.
TEST_F(VpnCubitTest, TheSessionTimeTicksApartFromTheRestOfTheState) {
    // The session timer needs its counters before it is started further down.
    cubit->useSessionTimer(counters);
    connectNow();
    // The spies are created after the connect, so its own notices are not in the counts below.
    QSignalSpy everyChange(cubit.get(), &CubitBase::stateChanged);
    QSignalSpy viewChanges(cubit.get(), &VpnCubit::viewStateChanged);
    QSignalSpy durations(cubit.get(), &VpnCubit::sessionDurationChanged);

    awaitTask(cubit->startSessionTimer(0ms));
    time.clock.advance(3s);
    EXPECT_EQ(cubit->state().sessionDuration, std::optional(3000ms));
    EXPECT_EQ(cubit->sessionDurationValue().toLongLong(), 3000);
    // The ticks fall at 0, 1, 2 and 3 s, which makes 4. Each one is also a stateChanged, but none
    // is a viewStateChanged.
    EXPECT_EQ(durations.size(), 4);  // at the start and each second
    EXPECT_EQ(everyChange.size(), 4);
    EXPECT_EQ(viewChanges.size(), 0);

    // Another change takes the time out of the state until the next tick.
    cubit->setIsServerError(true);
    EXPECT_EQ(viewChanges.size(), 1);
    // The fifth notice is the time becoming null, so a view showing the time hears of its removal
    // too.
    EXPECT_EQ(durations.size(), 5);
    EXPECT_TRUE(cubit->sessionDurationValue().isNull());
    time.clock.advance(1s);
    // The timer ran on while the state held no time: the next tick gives 4 s and does not start
    // again from zero.
    EXPECT_EQ(cubit->sessionDurationValue().toLongLong(), 4000);
    EXPECT_EQ(viewChanges.size(), 1);

    awaitTask(cubit->stopSessionTimer());
    awaitTask(cubit->disconnect());
    core()->exit(0);
    time.clock.advance(1s);
    EXPECT_TRUE(cubit->sessionDurationValue().isNull());
    // Four ticks, the removal by setIsServerError, the tick at 4 s and the final removal make 7.
    EXPECT_EQ(durations.size(), 7);
    // A lower bound, since the test does not fix how many notices a disconnect takes; the first of
    // them came from setIsServerError.
    EXPECT_GE(viewChanges.size(), 2);  // disconnected
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
}

TEST_F(VpnCubitTest, ACoreThatExitsAtOnceIsRetriedThreeTimesAfterZeroTwoAndFourSeconds) {
    connectNow();
    const int waits[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        // Each core ends without having been up for any virtual time, so the five seconds that
        // would reset the retry count never pass and the count climbs to 3.
        core()->exit(1);
        const QString line =
            QStringLiteral("v2ray_cubit: Connection dropped. Retry (%1/3) in %2 seconds...")
                .arg(i + 1)
                .arg(waits[i]);
        EXPECT_EQ(logsContaining(line).size(), 1) << qPrintable(line);
        EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
        if (waits[i] > 0) {
            time.clock.advance(std::chrono::seconds(waits[i]) - 1ms);
            // One millisecond before the wait is over there is still no new core. For the second
            // retry that means 2 cores at 1999 ms and 3 at 2000 ms.
            EXPECT_EQ(cores(), i + 1) << "retry " << i + 1 << " came early";
            time.clock.advance(1ms);
        } else {
            // A wait of zero still goes through the clock: the status above is disconnected until
            // this step lets the retry run.
            time.clock.advance(0ms);
        }
        EXPECT_EQ(cores(), i + 2) << "retry " << i + 1;
        EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    }
    // All three retries are used up, so this drop ends the sequence.
    core()->exit(1);
    time.clock.advance(30s);
    EXPECT_EQ(cores(), 4);  // no fourth retry
    EXPECT_EQ(logsContaining(QStringLiteral("Retry (")).size(), 3);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
}

TEST_F(VpnCubitTest, FiveSecondsConnectedResetsTheRetryCount) {
    connectNow();
    core()->exit(1);
    time.clock.advance(0ms);  // retry 1 connects
    ASSERT_EQ(cubit->retryCount(), 1);
    time.clock.advance(4999ms);
    // The limit is exact: at 4999 ms the count is still 1, at 5000 ms it is 0.
    EXPECT_EQ(cubit->retryCount(), 1);
    time.clock.advance(1ms);
    EXPECT_EQ(cubit->retryCount(), 0);

    core()->exit(1);
    // Two lines, because the first drop and this one are both logged as retry 1 of 3. Without the
    // reset this drop would have been the second retry, with a wait of 2 s.
    EXPECT_EQ(logsContaining(QStringLiteral("Retry (1/3) in 0 seconds...")).size(), 2);
    time.clock.advance(0ms);
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
}

TEST_F(VpnCubitTest, ADropShortlyAfterAnEarlierConnectionKeepsCounting) {
    connectNow();
    time.clock.advance(3s);
    core()->exit(1);
    time.clock.advance(0ms);     // retry 1 connects at 3 s
    time.clock.advance(2500ms);  // 5.5 s after the first connection, 2.5 s after this one
    // The five seconds belong to one connection. If the first connection's timer survived its
    // drop, it would fire at 5 s and clear the count here, although the current connection is just
    // 2.5 s old.
    EXPECT_EQ(cubit->retryCount(), 1);
}

TEST_F(VpnCubitTest, ReconnectWhileConnectedNeverPassesThroughDisconnected) {
    connectNow();
    // Kept now, because core() returns the replacement once the reconnect has started it.
    FakeChildProcess* first = core();
    statuses.clear();

    // The task is held and not awaited at once, since the reconnect needs virtual time that the
    // test itself has to supply.
    QCoro::Task<> reconnect = cubit->connect();
    EXPECT_EQ(cubit->state().status, VpnStatus::connecting);
    time.clock.advance(2s);
    awaitTask(std::move(reconnect));
    ASSERT_TRUE(first->wasKilled());
    // The old core's end must not be taken for a drop of the new one. If it were, a retry line, a
    // third core or a counted disconnect would show up below.
    first->exit(0);  // the old core's end arrives late
    time.clock.advance(20s);

    EXPECT_EQ(statuses, (QList<VpnStatus>{VpnStatus::connecting, VpnStatus::connected}));
    EXPECT_EQ(cores(), 2);
    EXPECT_TRUE(logsContaining(QStringLiteral("Retry (")).isEmpty());
    EXPECT_EQ(disconnectCount(), 0);
}

// The configuration request may take up to its deadline: past a request's own time-out the
// attempt says it is still trying, for as long as it reads "connecting", and no longer.
TEST_F(VpnCubitTest, AnAttemptLongerThanARequestsTimeOutSaysItIsStillConnecting) {
    // The fixture's configuration reads `stall` when a build begins, so a later change applies to
    // the next build and not to one already waiting.
    config.stall = 120s;
    QCoro::Task<> connecting = cubit->connect();
    ASSERT_EQ(cubit->state().status, VpnStatus::connecting);
    // The notice is checked on both sides of its limit: off one millisecond before
    // kStillConnectingAfter, on exactly at it.
    time.clock.advance(VpnCubit::kStillConnectingAfter - 1ms);
    EXPECT_FALSE(cubit->state().isStillConnecting);
    time.clock.advance(1ms);
    EXPECT_TRUE(cubit->state().isStillConnecting);

    // The build has been waiting since the connect, so another 120 s is more than it needs to
    // answer.
    time.clock.advance(120s);
    awaitTask(std::move(connecting));
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    EXPECT_FALSE(cubit->state().isStillConnecting);

    // A drop and its retry are a new wait, counted from the drop.
    config.stall = 60s;
    core()->exit(1);
    time.clock.advance(0ms);
    ASSERT_EQ(cubit->state().status, VpnStatus::connecting);
    // A limit still counted from the first attempt would already be past here, so the flag staying
    // off shows that the wait began anew.
    time.clock.advance(VpnCubit::kStillConnectingAfter - 1ms);
    EXPECT_FALSE(cubit->state().isStillConnecting);
    time.clock.advance(1ms);
    EXPECT_TRUE(cubit->state().isStillConnecting);
    // The user's stop ends it with the attempt.
    awaitTask(cubit->disconnect());
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_FALSE(cubit->state().isStillConnecting);
    // Lets the abandoned build's delay of 60 s run out while the cubit and the fixture still
    // exist.
    time.clock.advance(120s);
}

// One row: the network and server the attempt finds, whether the switch is offered, and the log
// line that must appear exactly once as the reason.
struct OfferCase {
    const char* name;
    const char* serverName;
    QStringList kinds;
    bool pingOk;
    bool offered;
    const char* logLine;
};

class WhiteListOfferTest : public VpnCubitTest, public ::testing::WithParamInterface<OfferCase> {};

// The first attempt's core drops and its retry hangs in the configuration step past 10 s.
TEST_P(WhiteListOfferTest, TenSecondsWithoutConnectionAfterAFirstAttempt) {
    const OfferCase& c = GetParam();
    // Replaces the server chosen in SetUp, which has to happen before the connect reads the
    // selection.
    select(makeServer(QString::fromUtf8(c.serverName)));
    network.kinds = c.kinds;
    network.pingOk = c.pingOk;
    connectNow();
    // Set after the first connect, whose build was not delayed. The drop and retry 1 both happen
    // at 0 s, the build would answer at 20 s, and the check at 10 s falls in between.
    config.stall = 20s;
    core()->exit(1);
    time.clock.advance(0ms);
    ASSERT_EQ(cubit->state().status, VpnStatus::connecting);

    time.clock.advance(10s);
    EXPECT_EQ(cubit->state().shouldSwitchToWhiteListServer, c.offered);
    EXPECT_EQ(cubit->state().status, VpnStatus::connecting);  // the attempt stays as it is
    EXPECT_EQ(logsContaining(QString::fromUtf8(c.logLine)).size(), 1) << c.logLine;
    EXPECT_FALSE(cubit->state().errorMessage.has_value());

    // The flag stays up until it is reset, so whoever acts on the offer has to call this. In the
    // rows without an offer the call changes nothing.
    cubit->resetShouldSwitchToWhiteListServer();
    EXPECT_FALSE(cubit->state().shouldSwitchToWhiteListServer);
}

// Among these rows the offer is made for mobile as the sole connection, an answering probe and an
// ordinary server. Each other row changes one of these. In "mobileOverVpn" the added vpn is what
// refuses it, although the log line names mobile.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhiteListOfferTest,
    ::testing::Values(
        OfferCase{"mobile",
                  "germany",
                  {"mobile"},
                  true,
                  true,
                  "vpn_cubit is switching to whitelist server"},
        OfferCase{"wifi",
                  "germany",
                  {"wifi"},
                  true,
                  false,
                  "vpn_cubit switchToWhiteListServer error: Connection - ConnectivityResult.wifi"},
        OfferCase{
            "mobileOverVpn",
            "germany",
            {"mobile", "vpn"},
            true,
            false,
            "vpn_cubit switchToWhiteListServer error: Connection - ConnectivityResult.mobile"},
        OfferCase{"noNetwork",
                  "germany",
                  {},
                  true,
                  false,
                  "vpn_cubit switchToWhiteListServer error: No internet"},
        OfferCase{"noPing",
                  "germany",
                  {"mobile"},
                  false,
                  false,
                  "vpn_cubit switchToWhiteListServer error: No ping https://www.wikipedia.org/"},
        OfferCase{"alreadyWhiteList",
                  "whitelist-ch",
                  {"mobile"},
                  true,
                  false,
                  "vpn_cubit switchToWhiteListServer error: Whitelist server is already selected"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VpnCubitTest, ARetryStillNotConnectedAfterTenSecondsTimesOut) {
    connectNow();
    core()->exit(1);
    time.clock.advance(0ms);  // retry 1 connects at 0 s
    config.stall = 20s;
    // Times from here: the drop is at 0 s, retry 2 starts at 2 s and its configuration would
    // answer at 22 s. The limit of 10 s is reached first, so the attempt is still connecting when
    // it is ended.
    core()->exit(1);  // retry 2 starts at 2 s and hangs in its configuration
    time.clock.advance(2s);
    ASSERT_EQ(cubit->state().status, VpnStatus::connecting);

    time.clock.advance(8s);  // 10 s after retry 1 started its core
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(cubit->state().errorMessage, std::optional(QStringLiteral("CONNECTION TIMEOUT")));
    // One line for each of the two drops. Running into the limit is not a drop and plans no third
    // retry.
    EXPECT_EQ(logsContaining(QStringLiteral("Retry (")).size(), 2);
}

// One reason to refuse a connect. `setup` runs after SetUp and before the connect, and
// `checkError` tells whether the refusal is expected to raise isCheckCanConnectError.
struct RefusalCase {
    const char* name;
    std::function<void(VpnCubitTest&)> setup;
    bool checkError;
};

class RefusalTest : public VpnCubitTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, EndsDisconnectedWithoutCoreOrRetry) {
    GetParam().setup(*this);
    connectNow();
    // A refused attempt still shows as connecting first, because the checks are part of the
    // attempt.
    EXPECT_EQ(statuses, (QList<VpnStatus>{VpnStatus::connecting, VpnStatus::disconnected}));
    EXPECT_EQ(cubit->state().isCheckCanConnectError, GetParam().checkError);
    EXPECT_FALSE(cubit->state().errorMessage.has_value());
    // 30 s covers the waits of 0, 2 and 4 s, so a refusal treated as a drop would have started a
    // core by now.
    time.clock.advance(30s);
    EXPECT_EQ(cores(), 0);
    EXPECT_TRUE(logsContaining(QStringLiteral("Retry (")).isEmpty());
    EXPECT_EQ(disconnectCount(), 0);  // no disconnect handling
    EXPECT_EQ(cubit->trayIconPath(), VpnCubit::kTrayIconDisconnected);
}

// Friends of the fixture's fields, for the table.
struct Setups : VpnCubitTest {
    static void noServer(VpnCubitTest& t) { static_cast<Setups&>(t).select(std::nullopt); }
    static void noSubscription(VpnCubitTest& t) {
        static_cast<Setups&>(t).account.subscription.reset();
    }
    static void emptyConfig(VpnCubitTest& t) {
        static_cast<Setups&>(t).config.failure = QStringLiteral("configuration is empty");
    }
    static void noNetwork(VpnCubitTest& t) { static_cast<Setups&>(t).holders.hasNetwork = false; }
    static void unavailable(VpnCubitTest& t) {
        auto& s = static_cast<Setups&>(t);
        ServerModel closed = s.germany;
        closed.isAvailable = false;
        s.select(closed);
    }
    // Both settings are needed: for an ordinary server an active status is enough even when the
    // limit is exceeded, so the traffic counts here because the status is "expired".
    static void trafficUsedUp(VpnCubitTest& t) {
        auto& s = static_cast<Setups&>(t);
        s.account.subscription->status = QStringLiteral("expired");
        s.account.traffic.isLimitExceeded = true;
    }
    void TestBody() override {}
};

// The last three rows leave isCheckCanConnectError off. Used-up traffic, for one, raises
// isTrafficLimitError and the no-subscription popup instead, as
// TrafficLimitFlagClearsAtTheNextConnectCheck shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"noServer", Setups::noServer, true},
                      RefusalCase{"noSubscription", Setups::noSubscription, true},
                      RefusalCase{"emptyConfiguration", Setups::emptyConfig, true},
                      RefusalCase{"noNetwork", Setups::noNetwork, false},
                      RefusalCase{"serverUnavailable", Setups::unavailable, false},
                      RefusalCase{"trafficUsedUp", Setups::trafficUsedUp, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The server time stays at the 1000 set in SetUp, so an expiry of 500 is over and one of 5000
// still runs. Traffic left allows an expired account on an ordinary server. With the limit
// exceeded, an ordinary server needs the active status, while a white list server needs a period
// that has not ended.
TEST_F(VpnCubitTest, TrafficRuleForOrdinaryAndWhiteListServers) {
    struct Case {
        const char* server;
        const char* status;
        qint64 expDate;
        bool exceeded;
        bool allowed;
    } cases[] = {
        {"germany", "active", 500, true, true},  // active status is enough off the white list
        {"germany", "expired", 5000, true, false},    {"germany", "expired", 5000, false, true},
        {"whitelist-ch", "active", 5000, true, true},  // running
        {"whitelist-ch", "active", 500, true, false},  // active but over: white list refused
    };
    for (const Case& c : cases) {
        SubscriptionInfoModel info = *account.subscription;
        info.status = QString::fromUtf8(c.status);
        info.expDate = c.expDate;
        account.traffic.isLimitExceeded = c.exceeded;
        const ServerModel chosen = makeServer(QString::fromUtf8(c.server));
        EXPECT_EQ(awaitTask(cubit->checkIsPeriodActive(info, chosen)), c.allowed)
            << c.server << " " << c.status;
        // The traffic has to be asked for the chosen kind of server. The fake keeps its last
        // value, and the fourth row follows an ordinary server, so there the value turns true just
        // because the request was made, even though the period alone allows the connect.
        EXPECT_EQ(account.askedForWhiteList, chosen.isWhiteList());
    }
    // The two refused rows, the second and the fifth, log this line. The first and fourth exceed
    // the limit too, but are allowed and log nothing.
    EXPECT_EQ(
        logsContaining(QStringLiteral("v2ray_cubit checkIsPeriodActive traffic limit reached"))
            .size(),
        2);

    account.trafficFails = true;
    // A failing traffic request is logged and does not leave the check as an exception; with the
    // active subscription from SetUp the connect stays allowed.
    EXPECT_TRUE(awaitTask(cubit->checkIsPeriodActive(*account.subscription, germany)));
    EXPECT_EQ(
        logsContaining(QStringLiteral("v2ray_cubit checkIsPeriodActive getTrafficInfo error: "))
            .size(),
        1);
}

TEST_F(VpnCubitTest, TrafficLimitFlagClearsAtTheNextConnectCheck) {
    account.subscription->status = QStringLiteral("expired");
    account.traffic.isLimitExceeded = true;
    connectNow();
    EXPECT_TRUE(cubit->state().isTrafficLimitError);
    EXPECT_TRUE(holders.noSubscriptionPopup);
    EXPECT_FALSE(cubit->state().isCheckCanConnectError);

    // The status remains "expired", so the second connect passes because there is traffic left
    // again, and that same check takes the flag down.
    account.traffic.isLimitExceeded = false;
    connectNow();
    EXPECT_FALSE(cubit->state().isTrafficLimitError);
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
}

TEST_F(VpnCubitTest, ARetryThatFailsSetsTheKillSwitchAgain) {
    setKillSwitch(true);
    connectNow();
    // The retry is planned but has not run, as the clock has not moved, so the commands so far are
    // the block alone.
    core()->exit(1);  // the bridge blocks traffic, then reports the end
    ASSERT_TRUE(cubit->state().isTrafficBlocked);
    ASSERT_EQ(runner.lines(), blockLines());

    // Applies to cores started from now on, which here means the one of retry 1.
    launcher.prepare = [](FakeChildProcess& child) {
        child.startFailure = QStringLiteral("cannot start");
    };
    time.clock.advance(0ms);  // retry 1 lifts the block, then fails to start the core
    // Blocked by the drop, lifted for the retry, blocked again when the retry failed. Without the
    // last part traffic would flow outside the tunnel while the kill switch is on.
    EXPECT_EQ(runner.lines(), blockLines() + resetLines() + blockLines());
    EXPECT_TRUE(cubit->state().isTrafficBlocked);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(cubit->state().errorMessage,
              std::optional(QStringLiteral("Error connecting: Exception: cannot start")));

    // Another attempt would lift the block and add more commands, so the unchanged list shows that
    // the block holds without a gap.
    time.clock.advance(30s);
    EXPECT_TRUE(cubit->state().isTrafficBlocked);
    EXPECT_EQ(runner.lines(), blockLines() + resetLines() + blockLines());
}

TEST_F(VpnCubitTest, AUserStopDuringARetryLeavesTheBlockOff) {
    setKillSwitch(true);
    connectNow();
    core()->exit(1);
    ASSERT_TRUE(cubit->state().isTrafficBlocked);
    holders.hasNetwork = false;  // the retry is refused by the no-network notice...
    // The notice answers "no network" after 5 s, which keeps the retry in the connecting state
    // long enough for the user's stop to come first.
    holders.noticeOpenFor = 5s;
    time.clock.advance(0ms);
    ASSERT_EQ(cubit->state().status, VpnStatus::connecting);
    awaitTask(cubit->disconnect());  // ...and the user stops while the notice is open
    // The notice closes at 5 s and the retry learns that it was refused. A retry that failed by
    // itself would set the block again, but after the user's stop this one must not, so the list
    // ends with a single block and a single reset.
    time.clock.advance(10s);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(runner.lines(), blockLines() + resetLines());
    EXPECT_FALSE(cubit->state().isTrafficBlocked);
}

TEST_F(VpnCubitTest, InitializeRemovesLeftoverBlockRulesWhenNoCoreRuns) {
    awaitTask(cubit->initialize());
    EXPECT_TRUE(runner.calls.isEmpty());
    // initialize() returns before the clean-up, which waits for this second; that is why no
    // command has run above.
    time.clock.advance(1s);
    // By name; IPv6 stays as it is, as no earlier run recorded turning it off.
    QStringList deletes = resetLines();
    // Index 2 is the place of the IPv6 command in the bridge's reset list. A change of order in
    // killSwitchResetCommands has to be followed here.
    deletes.removeAt(2);
    EXPECT_EQ(runner.lines(), deletes);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(
        logsContaining(QStringLiteral("v2ray_cubit initialize() isVPNConnected = false")).size(),
        1);
    EXPECT_TRUE(cubit->isInitialized());
}

TEST_F(VpnCubitTest, AStartUpCleanUpThatCannotRunLeavesAPendingConnectAlone) {
    // Each command throws. The clean-up must go on to the next one all the same, which gives three
    // calls and three log lines.
    runner.answer = [](const QString&, const QStringList&) -> CommandResult {
        throw AppException(QStringLiteral("not available on this platform"));
    };
    awaitTask(cubit->initialize());
    // Times from the connect: the clean-up runs and fails at 1 s, and the configuration answers at
    // 2 s, so the failure falls in the middle of the attempt.
    config.stall = 2s;  // the connect's configuration request is under way during the clean-up
    QCoro::Task<> connecting = cubit->connect();
    time.clock.advance(1s);
    EXPECT_EQ(runner.calls.size(), 3);  // tried, and only logged
    EXPECT_EQ(logsContaining(QStringLiteral("start-up clean-up: ")).size(), 3);
    time.clock.advance(1s);
    awaitTask(std::move(connecting));
    time.clock.advance(30s);

    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    EXPECT_FALSE(cubit->state().errorMessage.has_value());
    EXPECT_FALSE(cubit->state().isServerError);
    // One build and one core: the failed clean-up neither restarted the attempt nor counted as a
    // drop.
    EXPECT_EQ(config.builds, 1);
    EXPECT_EQ(cores(), 1);
    EXPECT_TRUE(logsContaining(QStringLiteral("Retry (")).isEmpty());
}

TEST_F(VpnCubitTest, AConnectionMadeWhileTheStartUpCleanUpRunsStaysUp) {
    // Each command takes 1 s and the next waits for it, so the three start at 1, 2 and 3 s and the
    // last ends at 4 s. The connect below is made during the first.
    runner.takes = 1s;  // a slow firewall: the clean-up outlasts the user's connect
    awaitTask(cubit->initialize());
    time.clock.advance(1s);
    ASSERT_EQ(runner.calls.size(), 1);  // the clean-up is under way
    QCoro::Task<> connecting = cubit->connect();
    time.clock.advance(0ms);
    awaitTask(std::move(connecting));
    ASSERT_EQ(cubit->state().status, VpnStatus::connected);
    time.clock.advance(5s);
    ASSERT_EQ(runner.calls.size(), 3);  // the clean-up has ended: it found the core of no run
    time.clock.advance(30s);

    // What the clean-up found out is older than this connection. Acting on it at the end would
    // turn the status to disconnected while a core is running.
    EXPECT_EQ(statuses, (QList<VpnStatus>{VpnStatus::connecting, VpnStatus::connected}));
    EXPECT_FALSE(cubit->state().isServerError);
    EXPECT_EQ(cores(), 1);
    EXPECT_TRUE(logsContaining(QStringLiteral("Retry (")).isEmpty());
}

// One moment at which the user stops, with the numbers of cores and builds reached by then, which
// must not grow afterwards. With `coresBefore` at 0 the test prepares the moment itself and does
// not call `before`, so that may be null.
struct StopCase {
    const char* name;
    // Brings the connection to the moment the user presses disconnect.
    std::function<void(VpnCubitTest&)> before;
    int coresBefore;
    int configBuildsBefore;
};

// The using lines make these protected members public, since the table's lambda is not a member of
// the class and could not reach them otherwise.
class DisconnectWinsTest : public VpnCubitTest, public ::testing::WithParamInterface<StopCase> {
public:
    using VpnCubitTest::cubit;
    using VpnCubitTest::launcher;
    using VpnCubitTest::time;
};

TEST_P(DisconnectWinsTest, NoCoreNoRuleAndNoFurtherRequest) {
    const StopCase& c = GetParam();
    // Filled just in the case that stops during the first attempt, where the unfinished task has
    // to be kept and awaited after the stop.
    std::optional<QCoro::Task<>> attempt;
    setKillSwitch(true);
    if (c.coresBefore == 0) {
        // The configuration request is still under way.
        config.stall = 5s;
        // The build is counted when it starts, so this case has 1 build and 0 cores when the user
        // stops.
        attempt.emplace(cubit->connect());
        ASSERT_EQ(cubit->state().status, VpnStatus::connecting);
    } else {
        connectNow();
        c.before(*this);
    }
    ASSERT_EQ(cores(), c.coresBefore);
    ASSERT_EQ(config.builds, c.configBuildsBefore);
    statuses.clear();

    awaitTask(cubit->disconnect());
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    time.clock.advance(5s);  // the configuration answers now
    // The abandoned attempt must still come to its end. It gets its configuration after the stop
    // and must return without starting a core.
    if (attempt) awaitTask(std::move(*attempt));
    time.clock.advance(60s);

    EXPECT_EQ(cores(), c.coresBefore);
    EXPECT_EQ(config.builds, c.configBuildsBefore);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    // The stop shows as one change, and nothing that ends later moves the status to connecting
    // again.
    EXPECT_EQ(statuses, QList<VpnStatus>{VpnStatus::disconnected});
    EXPECT_FALSE(cubit->state().isTrafficBlocked);
    // Every block that went in came out again.
    const QStringList lines = runner.lines();
    // While waiting for the second retry there have been two blocks, one for each drop. Retry 1
    // lifted the first and the user's stop the second, so both counts are 2.
    EXPECT_EQ(lines.count(blockLines().first()), lines.count(resetLines().first()))
        << lines.join(u'\n').toStdString();
}

// The second case has 2 cores and 2 builds, from the connect and retry 1. Retry 2 is still waiting
// for its 2 s, and the stop has to cancel it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisconnectWinsTest,
    ::testing::Values(StopCase{"whileConnecting", nullptr, 0, 1},
                      StopCase{"whileWaitingForTheSecondRetry",
                               [](VpnCubitTest& t) {
                                   auto& f = static_cast<DisconnectWinsTest&>(t);
                                   f.launcher.last()->exit(1);  // blocked; retry 1 at once
                                   f.time.clock.advance(0ms);
                                   f.launcher.last()->exit(1);  // blocked; retry 2 in 2 s
                                   ASSERT_TRUE(f.cubit->state().isTrafficBlocked);
                                   ASSERT_TRUE(f.cubit->isRetrying());
                               },
                               2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VpnCubitTest, InitializeAdoptsACoreLeftRunningAndNotesAnotherVpn) {
    inspector.answer(Ifacemon::kChannel, "isVpnActive",
                     testsupport::success(engine::EncodableValue(true)));
    inspector.answer(Softlist::kChannel, "getVpnBlockingAppName",
                     testsupport::success(engine::EncodableValue(engine::EncodableMap{
                         {engine::EncodableValue("name"), engine::EncodableValue("Other VPN")},
                         {engine::EncodableValue("exe"), engine::EncodableValue("other.exe")},
                         {engine::EncodableValue("icon"), engine::EncodableValue("")}})));
    // A core counts as left running when three things agree: the process id in this file, the
    // tasklist row with that id, and the path of the process, which lies in the application
    // folder. All three use 777 here.
    QFile pidFile(workDir.filePath(CoreBridge::kPidFileName));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write("777");
    pidFile.close();
    processes.paths[777] = appDir.file(QStringLiteral("xray"));
    // Commands other than tasklist succeed with empty output, so a firewall command would be
    // recorded without failing and be found by the loop below.
    runner.answer = [](const QString& program, const QStringList&) {
        if (program == QStringLiteral("tasklist"))
            return CommandResult{0, "xray.exe    777 Console", {}};
        return CommandResult{0, {}, {}};
    };

    awaitTask(cubit->initialize());
    // The other VPN is known as soon as initialize() has returned, whereas the running core is
    // noticed by the check one second later.
    ASSERT_TRUE(cubit->state().otherActiveVpnApp.has_value());
    EXPECT_EQ(cubit->state().otherActiveVpnApp->exe, QStringLiteral("other.exe"));
    time.clock.advance(1s);
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    EXPECT_EQ(cubit->trayIconPath(), VpnCubit::kTrayIconConnected);
    for (const QString& line : runner.lines())  // a running core keeps whatever rules it has
        EXPECT_FALSE(line.startsWith(QStringLiteral("netsh"))) << qPrintable(line);
    EXPECT_EQ(
        logsContaining(QStringLiteral("v2ray_cubit initialize() isVPNConnected = true")).size(), 1);
}

TEST_F(VpnCubitTest, AFailedStartIsRetriedAndFlaggedOnlyAfterTheRetryReturned) {
    launcher.prepare = [](FakeChildProcess& child) {
        child.startFailure = QStringLiteral("cannot start");
    };
    // The failed start is reported within the call, before the clock moves. The task itself is not
    // finished: it waits for the retry it has planned.
    QCoro::Task<> connecting = cubit->connect();
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(cubit->state().errorMessage,
              std::optional(QStringLiteral("Error connecting: Exception: cannot start")));
    EXPECT_EQ(logsContaining(QStringLiteral("Retry (1/3) in 0 seconds...")).size(), 1);
    EXPECT_FALSE(cubit->state().isServerError);

    launcher.prepare = nullptr;
    time.clock.advance(0ms);
    awaitTask(std::move(connecting));
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    // The failed attempt goes on after its retry has returned and sets the flag then, so the state
    // can be connected and flagged at once. A view must not read the flag as "not connected".
    EXPECT_TRUE(cubit->state().isServerError);
    EXPECT_EQ(
        logsContaining(QStringLiteral("v2ray_cubit connect error: Exception: cannot start")).size(),
        1);
}

TEST_F(VpnCubitTest, ExitLiftsTheBlockFirst) {
    awaitTask(cubit->prepareForExit());
    EXPECT_TRUE(runner.calls.isEmpty());  // nothing blocked: nothing to run

    setKillSwitch(true);
    connectNow();
    core()->exit(1);
    ASSERT_TRUE(cubit->state().isTrafficBlocked);
    // The drop left a block and a retry due after 0 s, which has not run because the clock stands
    // still. Leaving now has to deal with both.
    awaitTask(cubit->prepareForExit());
    EXPECT_FALSE(cubit->state().isTrafficBlocked);
    EXPECT_EQ(runner.lines(), blockLines() + resetLines());
    time.clock.advance(30s);
    EXPECT_EQ(cores(), 1);  // the waiting retry is dropped; nothing blocked again
    EXPECT_FALSE(cubit->state().isTrafficBlocked);
}

TEST_F(VpnCubitTest, ConfigurationCheckRunsNoHandlers) {
    // Set before the check, so that the connect and the drop that follow it are treated as part of
    // a check and not as the user's connection.
    cubit->setIsConnectionCheck(true);
    awaitTask(cubit->checkConfig(ConfigModel{}));
    EXPECT_EQ(config.checks, 1);
    EXPECT_EQ(cubit->state().status, VpnStatus::connected);
    // The status says connected, yet the tray icon does not change, and the drop below brings
    // neither a retry nor a firewall command.
    EXPECT_EQ(cubit->trayIconPath(), VpnCubit::kTrayIconDisconnected);
    core()->exit(1);
    time.clock.advance(30s);
    EXPECT_EQ(cubit->state().status, VpnStatus::disconnected);
    EXPECT_EQ(cores(), 1);
    EXPECT_TRUE(runner.calls.isEmpty());

    select(std::nullopt);
    // Unlike connect(), which ends a refusal as a state, the check throws to its caller, who has
    // to handle it.
    EXPECT_THROW(awaitTask(cubit->checkConfig(ConfigModel{})), AppException);
}

TEST_F(VpnCubitTest, AFailedBuildKeepsThePreviousConfiguration) {
    connectNow();
    const QString previous = cubit->currentConfig();
    // With a non-empty value to start from, the last comparison also fails if the failed build had
    // cleared the configuration.
    ASSERT_FALSE(previous.isEmpty());
    config.text = QStringLiteral("{\"log\":{\"level\":\"debug\"}}");
    config.failure = QStringLiteral("configuration is empty");
    EXPECT_THROW(awaitTask(cubit->checkConfig(ConfigModel{})), AppException);
    EXPECT_EQ(cubit->currentConfig(), previous);
}

TEST_F(VpnCubitTest, TheAccountIdNeverReachesTheLog) {
    // The failure text carries the id from SetUp the way a request's address would, so the error
    // line written by the connect check has to leave it out.
    config.failure = QStringLiteral("GET /credentials/987654/germany failed");
    connectNow();
    const QStringList lines = logsContaining(QStringLiteral("v2ray_cubit checkCanConnect error: "));
    // The line must exist before its content is judged: a missing line would hold no id either,
    // and first() needs a list that is not empty.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains(QStringLiteral("987654"))) << qPrintable(lines.first());
}

}  // namespace

// The kill switch of the whole app against the stand-in firewall: what the firewall holds and
// what the state says agree, a user's stop wins over an attempt or a waiting retry, and the
// start-up clean-up removes only what the app may have left.

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/termination_signals.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "recording_command_runner.h"
#include "seam_guard.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::pumpUntil;

namespace {

const QString kConfigRequests = QStringLiteral("/credentials/{user}/{location}");
const QStringList kBlockRules{QStringLiteral("KillSwitch_out"), QStringLiteral("KillSwitch_in"),
                              QStringLiteral("KillSwitch_dns")};

struct Firewall {
    QStringList rules;
    QString ipv6;
};

class KillSwitchRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef VOVE_FIREWALL_STAND_IN_BUILT
        GTEST_SKIP() << "built without the stand-in firewall (VOVE_FIREWALL_STAND_IN)";
#endif
        ASSERT_TRUE(firewallDir.isValid());
        qputenv("FAKE_NETSH_STATE", statePath().toUtf8());
        qunsetenv("FAKE_NETSH_REFUSE");
        qunsetenv("XRAY_FAKE_EXIT_CODE");
    }
    void TearDown() override {
        watchingHolder.reset();
        app.reset();
        qunsetenv("FAKE_NETSH_STATE");
        qunsetenv("FAKE_NETSH_REFUSE");
        qunsetenv("XRAY_FAKE_EXIT_CODE");
    }

    QString statePath() const {
        return firewallDir.filePath(QStringLiteral("firewall.json"));
    }

    Firewall firewall() const {
        QFile file(statePath());
        Firewall out{{}, QStringLiteral("enabled")};
        if (!file.open(QIODevice::ReadOnly)) return out;
        const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& rule : state.value(u"rules").toArray())
            out.rules << rule.toObject().value(u"name").toString();
        out.ipv6 = state.value(u"ipv6").toString(QStringLiteral("enabled"));
        return out;
    }

    void plantFirewall(const QStringList& rules, const QString& ipv6) {
        QJsonArray list;
        for (const QString& name : rules)
            list.append(QJsonObject{{QStringLiteral("name"), name},
                                    {QStringLiteral("dir"), QStringLiteral("out")},
                                    {QStringLiteral("action"), QStringLiteral("block")}});
        QFile file(statePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(
                       QJsonObject{{QStringLiteral("rules"), list}, {QStringLiteral("ipv6"), ipv6}})
                       .toJson());
    }

    // The app as the program starts it, with the kill switch setting and a selected server.
    void startApp(bool killSwitch) {
        app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
        app->preferences.setBool(KillSwitchStorage::kKillSwitchEnabled, killSwitch);
        awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
        for (const ServerModel& server : awaitTask(sl.get<ServerRepository>().getServers())) {
            if (server.isAvailable && !server.isWhiteList()) {
                awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
                break;
            }
        }
    }

    VpnCubit& vpn() {
        return sl.get<VpnCubit>();
    }
    qsizetype configRequests() const {
        qsizetype count = 0;
        for (const auto& request : app->backend.requests())
            count += request.path.startsWith(QStringLiteral("/credentials/")) ? 1 : 0;
        return count;
    }
    int logCount(const QString& part) const {
        return int(testsupport::logMessages(sl.get<AppLogger>()).filter(part).size());
    }
    bool coreRunning() const {
        QFile pid(app->appDir.file(CoreBridge::kPidFileName));
        if (!pid.open(QIODevice::ReadOnly)) return false;
        const qint64 id = pid.readAll().trimmed().toLongLong();
        return id > 0 && ::kill(pid_t(id), 0) == 0;
    }

    // How the tests' waits move virtual time (processes and the stand-ins answer in real time).
    // The clock stands still while an attempt runs or a core is up: on a busy machine a core
    // that fails at once can take long to be seen ending, and meanwhile its connection must not
    // turn "stable" (the retries would start afresh), nor an attempt time out.
    const testsupport::VirtualSteps whileDisconnected{
        .mayAdvance = [this] { return vpn().state().status == VpnStatus::disconnected; }};

    // Waits until the first attempt and its three retries have each been refused activation and
    // the connection has given up.
    bool waitForTheLastRefusedAttempt() {
        return pumpUntil(
            time.clock,
            [&] {
                return logCount(QStringLiteral("Ошибка активации")) == 4 &&
                       vpn().state().status == VpnStatus::disconnected && !vpn().isRetrying();
            },
            whileDisconnected);
    }

    ScopedManualClock time;
    QTemporaryDir firewallDir;
    // A command runner a test may put in place of the stand-in firewall (before startApp).
    RecordingCommandRunner unavailable;
    testsupport::SeamGuard seams;
    // Context of the tests' state watchers: they end with the test body, before the app.
    std::unique_ptr<QObject> watchingHolder = std::make_unique<QObject>();
    QObject& watching = *watchingHolder;
    std::unique_ptr<AppHarness> app;
};

// The state says blocked exactly when the whole block is in the firewall; otherwise nothing of
// it is there and IPv6 is on.
::testing::AssertionResult agrees(bool blocked, const Firewall& fw) {
    const bool whole = fw.rules == kBlockRules && fw.ipv6 == u"disabled";
    const bool none = fw.rules.isEmpty() && fw.ipv6 == u"enabled";
    if (blocked ? whole : none) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "blocked=" << blocked << " rules=" << fw.rules.join(u',').toStdString()
           << " ipv6=" << fw.ipv6.toStdString();
}

// The state and the firewall in agreement, the leftover included: the whole block is "blocked",
// part of it is a leftover, and nothing is neither.
::testing::AssertionResult matches(const VpnState& state, const Firewall& fw) {
    const bool whole = fw.rules == kBlockRules && fw.ipv6 == u"disabled";
    const bool none = fw.rules.isEmpty() && fw.ipv6 == u"enabled";
    const bool ok = state.isTrafficBlocked  ? whole && !state.isBlockLeftOver
                    : state.isBlockLeftOver ? !whole && !none
                                            : none;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "blocked=" << state.isTrafficBlocked << " leftOver=" << state.isBlockLeftOver
           << " rules=" << fw.rules.join(u',').toStdString() << " ipv6=" << fw.ipv6.toStdString();
}

struct StopCase {
    const char* name;
    bool coreExitsAtOnce;  // else the configuration request is held until after the stop
};

class DisconnectWinsRoadTest : public KillSwitchRoadTest,
                               public ::testing::WithParamInterface<StopCase> {};

TEST_P(DisconnectWinsRoadTest, NoCoreNoRuleIpv6OnAndNoFurtherRequest) {
    const StopCase& c = GetParam();
    if (c.coreExitsAtOnce) qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startApp(/*killSwitch=*/true);
    std::optional<QCoro::Task<>> attempt;
    int blocks = 0;
    // Whenever the state changes, the firewall holds what it says.
    QObject::connect(&vpn(), &CubitBase::stateChanged, &watching, [&] {
        EXPECT_TRUE(agrees(vpn().state().isTrafficBlocked, firewall()));
        blocks += vpn().state().isTrafficBlocked ? 1 : 0;
    });
    if (c.coreExitsAtOnce) {
        attempt.emplace(vpn().connect());
        // Blocked after the drop, lifted by the first retry, blocked again after its drop; the
        // second retry waits 2 s.
        ASSERT_TRUE(pumpUntil(
            time.clock,
            [&] {
                return logCount(QStringLiteral("Retry (2/3) in 2 seconds")) == 1 &&
                       vpn().state().isTrafficBlocked;
            },
            whileDisconnected));
        EXPECT_GT(blocks, 1);
        EXPECT_TRUE(agrees(true, firewall()));
        EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);
    } else {
        app->backend.setStall(kConfigRequests);
        attempt.emplace(vpn().connect());
        ASSERT_TRUE(pumpUntil([&] { return app->backend.stalledCount() == 1; }));
        ASSERT_EQ(vpn().state().status, VpnStatus::connecting);
    }
    const qsizetype requestsAtStop = configRequests();

    awaitTask(vpn().disconnect());
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);
    QList<VpnStatus> after;
    QObject::connect(&vpn(), &CubitBase::stateChanged, &watching,
                     [&] { after << vpn().state().status; });
    app->backend.setStall(kConfigRequests, false);  // the held configuration answers now
    if (attempt) awaitTask(std::move(*attempt));
    // A minute of virtual time: every retry would have started by now, and one that started
    // would hold isRetrying until its attempt ended.
    for (int i = 0; i < 60; ++i) {
        time.clock.advance(1s);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return !vpn().isRetrying(); }, whileDisconnected));

    EXPECT_FALSE(coreRunning());
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);
    EXPECT_FALSE(after.contains(VpnStatus::connected));
    EXPECT_FALSE(after.contains(VpnStatus::connecting));
    EXPECT_FALSE(vpn().state().isTrafficBlocked);
    const Firewall fw = firewall();
    EXPECT_TRUE(fw.rules.isEmpty()) << fw.rules.join(u',').toStdString();
    EXPECT_EQ(fw.ipv6, QStringLiteral("enabled"));
    EXPECT_EQ(configRequests(), requestsAtStop);
    EXPECT_FALSE(QFile::exists(app->appDir.file(CoreBridge::kIpv6MarkerFileName)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DisconnectWinsRoadTest,
                         ::testing::Values(StopCase{"whileWaitingBetweenRetries", true},
                                           StopCase{"whileTheConfigurationIsRequested", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KillSwitchRoadTest, ARefusedStepLeavesStateAndFirewallInAgreementAndNothingBehind) {
    // Not elevated for the inbound rule: each activation stops there.
    qputenv("FAKE_NETSH_REFUSE", "add rule name=KillSwitch_in");
    qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startApp(/*killSwitch=*/true);
    int checked = 0;
    int refusals = 0;
    QObject::connect(&vpn(), &CubitBase::stateChanged, &watching, [&] {
        ++checked;
        EXPECT_TRUE(agrees(vpn().state().isTrafficBlocked, firewall()));
    });
    QObject::connect(&vpn(), &VpnCubit::killSwitchBlockFailed, &watching, [&] { ++refusals; });
    QCoro::Task<> attempt = vpn().connect();
    // Every attempt fails to block and is retried; the third retry is the last.
    ASSERT_TRUE(waitForTheLastRefusedAttempt());
    awaitTask(std::move(attempt));
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(agrees(false, firewall()));
    EXPECT_FALSE(vpn().state().isTrafficBlocked);
    // The user hears that nothing is blocked, not only of a failed connection.
    EXPECT_EQ(refusals, 4);
    const std::optional<KillSwitchFailure> told = vpn().takeLiftFailure();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->kind, KillSwitchFailure::Kind::block);

    // The user's stop and the exit leave nothing behind either.
    awaitTask(vpn().disconnect());
    EXPECT_TRUE(agrees(false, firewall()));
    awaitTask(vpn().prepareForExit());
    EXPECT_TRUE(agrees(false, firewall()));
    EXPECT_FALSE(coreRunning());
}

TEST_F(KillSwitchRoadTest, ExitLiftsABlockInForce) {
    qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startApp(/*killSwitch=*/true);
    QCoro::Task<> attempt = vpn().connect();
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().isTrafficBlocked && agrees(true, firewall()); },
        whileDisconnected));
    awaitTask(vpn().prepareForExit());
    EXPECT_TRUE(agrees(false, firewall()));
    EXPECT_FALSE(vpn().state().isTrafficBlocked);
    awaitTask(std::move(attempt));
}

// A logout or shutdown sends SIGTERM (Ctrl+C SIGINT): the program goes the tray's Exit road, so
// no block stays in force and no core runs on.
TEST_F(KillSwitchRoadTest, ASessionsEndLiftsABlockInForceAsExitDoes) {
    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        qputenv("XRAY_FAKE_EXIT_CODE", "1");
        startApp(/*killSwitch=*/true);
        std::optional<int> quitCode;
        sl.get<ContextMenuApp>().setQuit([&](int code) { quitCode = code; });
        TerminationSignals watcher([](int) { requestOrderlyExit(); });
        ASSERT_TRUE(watcher.isWatching());
        QCoro::Task<> attempt = vpn().connect();
        ASSERT_TRUE(pumpUntil(
            time.clock, [&] { return vpn().state().isTrafficBlocked && agrees(true, firewall()); },
            whileDisconnected));

        ASSERT_EQ(::raise(number), 0);
        ASSERT_TRUE(pumpUntil(
            time.clock, [&] { return quitCode.has_value(); }, whileDisconnected));
        EXPECT_EQ(*quitCode, 0);
        EXPECT_TRUE(agrees(false, firewall()));
        EXPECT_FALSE(vpn().state().isTrafficBlocked);
        EXPECT_FALSE(coreRunning());
        awaitTask(std::move(attempt));
        app.reset();
    }
}

TEST_F(KillSwitchRoadTest, ARefusedLiftLeavesTheStateAsTheFirewallIsAndTellsTheUserTheWayOut) {
    qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startApp(/*killSwitch=*/true);
    int told = 0;
    QObject::connect(&vpn(), &VpnCubit::killSwitchLiftFailed, &watching, [&] { ++told; });
    QCoro::Task<> attempt = vpn().connect();
    // Every retry fails as well; the last one leaves the block in force.
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            return logCount(QStringLiteral("Retry (3/3)")) == 1 && vpn().state().isTrafficBlocked &&
                   !vpn().isRetrying() && agrees(true, firewall());
        },
        whileDisconnected));
    awaitTask(std::move(attempt));
    qunsetenv("XRAY_FAKE_EXIT_CODE");
    const qsizetype requests = configRequests();

    // The inbound rule cannot be removed: the connect lifts what it can and stops there.
    qputenv("FAKE_NETSH_REFUSE", "delete rule name=KillSwitch_in");
    QObject::connect(&vpn(), &CubitBase::stateChanged, &watching,
                     [&] { EXPECT_TRUE(matches(vpn().state(), firewall())); });
    awaitTask(vpn().connect());
    // The log says what stays, not "blocked false" over a rule in force.
    const QStringList listener =
        testsupport::logMessages(sl.get<AppLogger>()).filter(u"killSwitchListener");
    ASSERT_FALSE(listener.isEmpty());
    EXPECT_TRUE(listener.last().contains(u"in part, still in force: KillSwitch_in"))
        << listener.last().toStdString();
    EXPECT_EQ(firewall().rules, QStringList{QStringLiteral("KillSwitch_in")});
    EXPECT_EQ(firewall().ipv6, QStringLiteral("enabled"));
    EXPECT_FALSE(vpn().state().isTrafficBlocked);
    EXPECT_TRUE(vpn().state().isBlockLeftOver);
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);
    EXPECT_EQ(configRequests(), requests);
    // Told, with the reason: no press that silently does nothing.
    EXPECT_EQ(told, 1);
    const std::optional<KillSwitchFailure> reason = vpn().takeLiftFailure();
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->reason.contains(u"KillSwitch_in")) << reason->reason.toStdString();
    EXPECT_TRUE(reason->rulesStay);
    EXPECT_FALSE(reason->ipv6Off);

    // Every later press is told again.
    awaitTask(vpn().connect());
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(vpn().takeLiftFailure());

    // The way out: once the firewall lets go, "Try again" lifts the rest and the connect works.
    qunsetenv("FAKE_NETSH_REFUSE");
    awaitTask(vpn().liftBlock());
    EXPECT_TRUE(matches(vpn().state(), firewall()));
    EXPECT_TRUE(firewall().rules.isEmpty());
    EXPECT_FALSE(vpn().state().isBlockLeftOver);
    QCoro::Task<> again = vpn().connect();
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; },
        whileDisconnected));
    awaitTask(std::move(again));
    EXPECT_EQ(told, 2);
}

// A build without a firewall (commands cannot run at all): a failing core is no "protection", and
// the next connect goes ahead.
TEST_F(KillSwitchRoadTest, WithoutAFirewallAFailedActivationIsNoProtectionAndConnectStillWorks) {
    unavailable.answer = [](const QString&, const QStringList&) -> CommandResult {
        throw CommandNotStarted(QStringLiteral("not available on this platform"));
    };
    seams.use<CommandRunner>(unavailable);
    qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startApp(/*killSwitch=*/true);
    bool everBlocked = false;
    int told = 0;
    QObject::connect(&vpn(), &CubitBase::stateChanged, &watching, [&] {
        everBlocked =
            everBlocked || vpn().state().isTrafficBlocked || vpn().state().isBlockLeftOver;
    });
    QObject::connect(&vpn(), &VpnCubit::killSwitchLiftFailed, &watching, [&] { ++told; });
    QCoro::Task<> attempt = vpn().connect();
    ASSERT_TRUE(waitForTheLastRefusedAttempt());
    awaitTask(std::move(attempt));
    EXPECT_FALSE(everBlocked);
    EXPECT_EQ(told, 0);

    qunsetenv("XRAY_FAKE_EXIT_CODE");
    QCoro::Task<> again = vpn().connect();
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; },
        whileDisconnected));
    awaitTask(std::move(again));
    awaitTask(vpn().disconnect());
}

struct LeftoverCase {
    const char* name;
    QStringList rules;
    bool marker;  // the earlier run recorded turning IPv6 off
    QStringList rulesAfter;
    const char* ipv6After;
};

class StartUpCleanUpRoadTest : public KillSwitchRoadTest,
                               public ::testing::WithParamInterface<LeftoverCase> {};

// One app per process: an app started after another in the same process would meet requests
// the first one left in flight.
TEST_P(StartUpCleanUpRoadTest, RemovesWhatAnEarlierRunLeftAndNothingElse) {
    const LeftoverCase& c = GetParam();
    plantFirewall(c.rules, QStringLiteral("disabled"));
    startApp(/*killSwitch=*/true);
    const QString marker = app->appDir.file(CoreBridge::kIpv6MarkerFileName);
    if (c.marker) {
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The clean-up runs a second after the first frame.
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] { return logCount(QStringLiteral("initialize() isVPNConnected = false")) == 1; },
        whileDisconnected));
    const Firewall fw = firewall();
    EXPECT_EQ(fw.rules, c.rulesAfter);
    EXPECT_EQ(fw.ipv6, QString::fromUtf8(c.ipv6After));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(vpn().state().isTrafficBlocked);
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);
}

TEST_F(KillSwitchRoadTest, AStartThatCannotCleanUpLeftoversTellsTheUserAndATryAgainLiftsThem) {
    plantFirewall(kBlockRules, QStringLiteral("disabled"));
    qputenv("FAKE_NETSH_REFUSE", "delete rule name=KillSwitch_out;ipv6 set state");
    startApp(/*killSwitch=*/true);
    QFile marker(app->appDir.file(CoreBridge::kIpv6MarkerFileName));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] { return logCount(QStringLiteral("initialize() isVPNConnected = false")) == 1; },
        whileDisconnected));
    EXPECT_EQ(firewall().rules, QStringList{QStringLiteral("KillSwitch_out")});
    EXPECT_EQ(firewall().ipv6, QStringLiteral("disabled"));
    EXPECT_TRUE(matches(vpn().state(), firewall()));
    EXPECT_TRUE(vpn().state().isBlockLeftOver);
    // Waiting to be told (the notice shows once the frame is up).
    const std::optional<KillSwitchFailure> reason = vpn().takeLiftFailure();
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->reason.contains(u"Access is denied")) << reason->reason.toStdString();
    EXPECT_TRUE(reason->rulesStay);
    EXPECT_TRUE(reason->ipv6Off);

    qunsetenv("FAKE_NETSH_REFUSE");
    awaitTask(vpn().liftBlock());
    EXPECT_TRUE(firewall().rules.isEmpty());
    EXPECT_EQ(firewall().ipv6, QStringLiteral("enabled"));
    EXPECT_FALSE(vpn().state().isBlockLeftOver);
    EXPECT_FALSE(QFile::exists(marker.fileName()));
}

const QString kUserRule = QStringLiteral("Backup_block");

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpCleanUpRoadTest,
    ::testing::Values(LeftoverCase{"leftoversOfACrashedRun", kBlockRules + QStringList{kUserRule},
                                   true, QStringList{kUserRule}, "enabled"},
                      LeftoverCase{"noLeftoversAndIpv6OffByTheUser", QStringList{kUserRule}, false,
                                   QStringList{kUserRule}, "disabled"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The menus against the whole app: the stand-in core, firewall commands recorded. Exit must leave
// no block and no core behind, and the menu follows the connection as it changes.

#include <gtest/gtest.h>
#include <signal.h>

#include <QSet>
#include <QTest>
#include <memory>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/process/command_runner.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "manual_clock.h"
#include "pump_until.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "recording_command_runner.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

// Firewall rules the recorded commands leave in place: added by name and not deleted since.
QSet<QString> rulesLeft(const RecordingCommandRunner& runner) {
    QSet<QString> rules;
    for (const RecordingCommandRunner::Call& call : runner.calls) {
        QString name;
        for (const QString& argument : call.arguments)
            if (argument.startsWith(QStringLiteral("name="))) name = argument.mid(5);
        if (name.isEmpty()) continue;
        if (call.arguments.contains(QStringLiteral("add"))) rules.insert(name);
        if (call.arguments.contains(QStringLiteral("delete"))) rules.remove(name);
    }
    return rules;
}

struct ExitCase {
    const char* name;
    bool coreDrops;  // the core ends at once, so the kill switch blocks
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class TrayExitTest : public ::testing::TestWithParam<ExitCase> {
protected:
    void SetUp() override {
        seams.use<CommandRunner>(runner);
        if (GetParam().coreDrops) qputenv("XRAY_FAKE_EXIT_CODE", "1");
        app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
        app->preferences.setBool(KillSwitchStorage::kKillSwitchEnabled, true);
        awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
        for (const ServerModel& server : awaitTask(sl.get<ServerRepository>().getServers())) {
            if (server.isAvailable && !server.isWhiteList()) {
                awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
                break;
            }
        }
        menus().setQuit([this](int code) { quitCodes << code; });
    }
    void TearDown() override {
        app.reset();
        qunsetenv("XRAY_FAKE_EXIT_CODE");
    }

    VpnCubit& vpn() { return sl.get<VpnCubit>(); }
    ContextMenuApp& menus() { return sl.get<ContextMenuApp>(); }
    bool enabled(int index) { return menus().entries().at(index).enabled; }
    bool coreRunning() const {
        QFile pid(app->appDir.file(CoreBridge::kPidFileName));
        if (!pid.open(QIODevice::ReadOnly)) return false;
        const qint64 id = pid.readAll().trimmed().toLongLong();
        return id > 0 && ::kill(pid_t(id), 0) == 0;
    }

    ScopedManualClock time;
    // How the waits move virtual time: the stand-in core starts in real time, and each step
    // leaves it a rest of real time, so a slow start does not meet the attempt's time limits.
    const testsupport::VirtualSteps coreSteps{.rest = 10ms};
    RecordingCommandRunner runner;
    testsupport::SeamGuard seams;
    std::unique_ptr<AppHarness> app;
    QList<int> quitCodes;
};

TEST_P(TrayExitTest, ExitLeavesNoFirewallRuleAndNoCore) {
    const int connect = 2, disconnect = 3, exit = 12;
    EXPECT_TRUE(enabled(connect));
    EXPECT_FALSE(enabled(disconnect));

    std::optional<QCoro::Task<>> attempt;
    attempt.emplace(menus().run(menus().entries().at(connect), /*fromTray=*/true));
    if (GetParam().coreDrops) {
        ASSERT_TRUE(testsupport::pumpUntil(
            time.clock, [&] { return vpn().state().isTrafficBlocked; }, coreSteps));
        ASSERT_FALSE(rulesLeft(runner).isEmpty());
    } else {
        ASSERT_TRUE(testsupport::pumpUntil(
            time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, coreSteps));
        // The menu was rebuilt for the new status.
        EXPECT_FALSE(enabled(connect));
        EXPECT_TRUE(enabled(disconnect));
        EXPECT_EQ(menus().entries().at(0).kind, TrayMenuEntry::Kind::action);
        ASSERT_TRUE(coreRunning());
    }

    awaitTask(menus().run(menus().entries().at(exit), /*fromTray=*/true));
    EXPECT_EQ(quitCodes, QList<int>{0});
    EXPECT_TRUE(rulesLeft(runner).isEmpty()) << rulesLeft(runner).values().join(u',').toStdString();
    EXPECT_FALSE(vpn().state().isTrafficBlocked);
    EXPECT_TRUE(testsupport::pumpUntil(
        time.clock, [&] { return !coreRunning(); }, coreSteps));
    // Nothing blocks again once the exit has begun: a waiting retry is dropped.
    for (int i = 0; i < 30; ++i) time.clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rulesLeft(runner).isEmpty());
    awaitTask(std::move(*attempt));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrayExitTest,
                         ::testing::Values(ExitCase{"WhileConnected", false},
                                           ExitCase{"AfterTheCoreDropped", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

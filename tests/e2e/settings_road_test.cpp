// Two roads through the settings page of the whole app, shown in the app root against the local
// backend, the stand-in core and the stand-in firewall: the kill switch switched on there blocks
// the traffic when the core fails and the disconnect leaves no rule behind; a problem report
// typed there reaches support with the app's logs.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "manual_clock.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::findVisible;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

class SettingsRoadTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(firewallDir.isValid());
        // Set before the app exists, so whatever it does to the firewall lands in this test's own
        // file. The variables cleared below could otherwise carry over from the environment the
        // test was started in.
        qputenv("FAKE_NETSH_STATE", firewallPath().toUtf8());
        qunsetenv("FAKE_NETSH_REFUSE");
        qunsetenv("XRAY_FAKE_EXIT_CODE");
    }
    // Also runs after a skipped test or a failed set-up, when view and app may still be null,
    // hence the two checks. The window goes before the app whose state it shows.
    void TearDown() override {
        if (view) {
            view->closeRoot();
            EXPECT_TRUE(view->warnings.isEmpty()) << view->warnings.join('\n').toStdString();
        }
        view.reset();
        if (app) {
            // The backend goes first while the rest of the app still lives, then the open HTTP
            // transfers are given time to end. Only when none is active is the app itself
            // destroyed.
            app->backend.reset();
            EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
        }
        app.reset();
        qunsetenv("FAKE_NETSH_STATE");
        qunsetenv("XRAY_FAKE_EXIT_CODE");
    }

    QString firewallPath() const { return firewallDir.filePath(QStringLiteral("firewall.json")); }
    // Rule names in the order the state file holds them. A file that cannot be opened, as before
    // the first firewall change, reads as no rules.
    QStringList firewallRules() const {
        QFile file(firewallPath());
        QStringList rules;
        if (!file.open(QIODevice::ReadOnly)) return rules;
        const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue& rule : state.value(u"rules").toArray())
            rules << rule.toObject().value(u"name").toString();
        return rules;
    }
    // Falls back to "enabled" both when there is no state file and when the file has no ipv6
    // entry, so an untouched firewall reads the same as a restored one.
    QString firewallIpv6() const {
        QFile file(firewallPath());
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("enabled");
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value(u"ipv6")
            .toString(QStringLiteral("enabled"));
    }

    // The app with its support chat on the local backend, a selected server and the settings
    // page shown.
    void startOnSettings() {
        app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
        // Starts from a known off state, so that one click on the toggle means switching it on.
        app->preferences.setBool(KillSwitchStorage::kKillSwitchEnabled, false);
        // Takes the compiled settings and replaces only CHAT_LINK, so the other values stay as
        // built while support messages go to the local backend. The harness must exist by now,
        // since its base URL is needed.
        QJsonObject settings =
            QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
        settings.insert(QStringLiteral("CHAT_LINK"), app->backend.baseUrl() + "/chat");
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
        // Saves the first server that is available and not on the white list, so connect has a
        // server to use.
        for (const ServerModel& server : awaitTask(sl.get<ServerRepository>().getServers())) {
            if (server.isAvailable && !server.isWhiteList()) {
                awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
                break;
            }
        }
        view = std::make_unique<testsupport::AppRootWindow>();
        view->loadRoot(QSize(1000, 760));
        drive(view.get());
        // A click and what it starts at once.
        setClickHabits({.runUntilIdle = true});
        sl.get<AppRouter>().go(QStringLiteral("/settings"));
        sl.get<AdaptiveScreenCubit>().resetAllScreensWidgets();
        ASSERT_TRUE(pumpUntil([&] { return find("settingsScreen") != nullptr; }));
        runUntilIdle();
    }

    // Counts requests, not matches within one. A single message that held both the typed text and
    // "app_logs" would count once for each search.
    int postedWith(const QByteArray& text) const {
        int count = 0;
        for (const auto& request : app->backend.requests())
            if (request.method == u"POST" && request.path.endsWith(u"/messages") &&
                request.body.contains(text))
                ++count;
        return count;
    }

    ScopedManualClock time;
    // How the waits move virtual time: the stand-in core starts in real time, and each step
    // leaves it a rest of real time, so a slow start does not meet the attempt's time limits.
    const testsupport::VirtualSteps coreSteps{.rest = 10ms};
    // Declared before app and view, so the directory is removed only after both are gone.
    QTemporaryDir firewallDir;
    std::unique_ptr<AppHarness> app;
    std::unique_ptr<testsupport::AppRootWindow> view;
};

TEST_F(SettingsRoadTest, KillSwitchOnBlocksAFailingCoreAndTheDisconnectLeavesNoRule) {
#ifndef VOVE_FIREWALL_STAND_IN_BUILT
    GTEST_SKIP() << "built without the stand-in firewall (VOVE_FIREWALL_STAND_IN)";
#endif
    // Must come before the app is started; TearDown clears it again for the next test.
    qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startOnSettings();
    KillSwitchCubit& killSwitch = sl.get<KillSwitchCubit>();
    ASSERT_FALSE(killSwitch.state());
    click(QStringLiteral("killSwitchToggle"));
    ASSERT_TRUE(pumpUntil([&] { return killSwitch.state(); }));
    // The click has to reach three places: the cubit's state, the stored preference and the
    // control on screen.
    EXPECT_EQ(app->preferences.getBool(KillSwitchStorage::kKillSwitchEnabled), true);
    QQuickItem* control = findVisible(find("killSwitchToggle"), "listTileSwitchControl");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->property("checked").toBool());

    VpnCubit& vpn = sl.get<VpnCubit>();
    // Kept as a running task and not awaited here, because the test has to look at the firewall
    // while the attempt is still going on. It is awaited only after the disconnect.
    QCoro::Task<> attempt = vpn.connect();
    // Blocked: the whole block is in the firewall (until a retry lifts it for its attempt).
    const QStringList block{"KillSwitch_out", "KillSwitch_in", "KillSwitch_dns"};
    // All conditions must hold in the same poll, since a retry may lift the block between two
    // polls. The list comparison also fixes the order of the rules: the same three names in
    // another order would not match.
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            return vpn.state().isTrafficBlocked && firewallRules() == block &&
                   firewallIpv6() == u"disabled";
        },
        coreSteps));

    awaitTask(vpn.disconnect());
    awaitTask(std::move(attempt));
    // The final checks wait until no retry is running, because a retry still under way could
    // change the firewall after they had read it.
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return !vpn.isRetrying(); }, coreSteps));
    EXPECT_EQ(vpn.state().status, VpnStatus::disconnected);
    EXPECT_FALSE(vpn.state().isTrafficBlocked);
    EXPECT_TRUE(firewallRules().isEmpty()) << firewallRules().join(u',').toStdString();
    EXPECT_EQ(firewallIpv6(), "enabled");
}

TEST_F(SettingsRoadTest, ProblemReportTypedInTheSettingsReachesSupportWithTheLogs) {
    startOnSettings();
    click(QStringLiteral("crashreportButton"));
    ASSERT_TRUE(pumpUntil([&] { return find("crashreportPopup") != nullptr; }));
    runUntilIdle();
    CrashreportCubit& report = sl.get<CrashreportCubit>();
    // The "app_logs" check at the end depends on this: the test never switches the logs on itself.
    ASSERT_TRUE(report.state().isAddLogs);

    // Typed into the field, as a user does.
    QQuickItem* field = find("crashreportMessageField");
    ASSERT_NE(field, nullptr);
    // The named item is a wrapper; the item that takes the keys is held in its "field" property.
    QQuickItem* input = field->property("field").value<QQuickItem*>();
    ASSERT_NE(input, nullptr);
    const QString message = QStringLiteral("The tunnel drops every ten minutes at home");
    typeInto(input, message);
    // Waits until the typed text has arrived in the cubit, so that the click on send does not run
    // ahead of it.
    ASSERT_TRUE(pumpUntil([&] { return report.messageText() == message; }));

    click(QStringLiteral("crashreportSendButton"));
    ASSERT_TRUE(pumpUntil([&] {
        // The pane may be empty, so it is tested before its view is read.
        const auto& pane = sl.get<AdaptiveScreenCubit>().state().settingsScreenWidget;
        return pane && pane->view == PopupNames::kCrashreportSendSuccessPopup;
    }));
    // Exactly one post may carry the text, so a double send fails here. The logs may be spread
    // over several posts, so for them one or more will do.
    EXPECT_EQ(postedWith(message.toUtf8()), 1);
    EXPECT_GE(postedWith("app_logs"), 1);
    EXPECT_TRUE(report.messageText().isEmpty());
    EXPECT_NE(find("crashreportSendSuccessPopup"), nullptr);
}

}  // namespace

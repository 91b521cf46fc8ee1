// The home road through the real app root offscreen, against the local backend and the
// stand-in core, driven by object names: a first launch goes from the splash to the sign-in,
// which the user skips; the home screen loads, a server is picked, the connect
// button starts the core with the built configuration, the session time runs, the button stops
// it again; a core that cannot start ends in the server-error popup that offers to send the logs;
// with the kill switch on, a failed retry keeps the traffic blocked and the popup offers to
// reconnect.

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <functional>
#include <memory>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "manual_clock.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/route_table.h"
#include "presentation/screens/home/home_screen_flow.h"
#include "presentation/screens/home/widgets/load_retry_watch.h"
#include "core/utils/services/platform_service.h"
#include "pump_until.h"
#include "seam_guard.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::findVisible;
using testsupport::pumpUntil;

namespace {

class HomeRoadTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(firewallDir.isValid());
        qputenv("FAKE_NETSH_STATE", firewallDir.filePath(QStringLiteral("fw.json")).toUtf8());
    }
    void TearDown() override {
        if (view) {
            view->closeRoot();
            EXPECT_TRUE(view->warnings.isEmpty()) << view->warnings.join('\n').toStdString();
        }
        view.reset();
        app.reset();
        qunsetenv("FAKE_NETSH_STATE");
        qunsetenv("FAKE_NETSH_REFUSE");
        qunsetenv("XRAY_FAKE_EXIT_CODE");
    }

    // The app with the kill switch setting, its root in a window on "/home", once the home
    // screen's start-up has loaded the servers and the devices and every start popup is closed.
    void startOnHome(bool killSwitch = false) {
        app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
        app->preferences.setBool(KillSwitchStorage::kKillSwitchEnabled, killSwitch);
        view = std::make_unique<testsupport::AppRootWindow>();
        view->loadRoot();
        drive(view.get());
        router().go(QStringLiteral("/home"));
        ASSERT_TRUE(pumpUntil(
            time.clock, [&] { return find(QStringLiteral("homeScreen")) != nullptr; }, coreSteps));
        ASSERT_TRUE(pumpUntil(
            time.clock,
            [&] {
                return !sl.get<ServerCubit>().state().filteredServers.isEmpty() &&
                       sl.get<SubaccountCubit>().state().status == SubaccountStatus::loaded;
            },
            coreSteps));
        ASSERT_TRUE(closePopupsUntilQuiet(coreSteps));
    }

    AppRouter& router() { return sl.get<AppRouter>(); }
    VpnCubit& vpn() { return sl.get<VpnCubit>(); }

    // The start popups come one after another: closes each as it comes until none has come for
    // a while; answers whether that happened within the wait's limits.
    bool closePopupsUntilQuiet(const testsupport::VirtualSteps& steps = {}) {
        int quiet = 0;
        return pumpUntil(
            time.clock,
            [&] {
                quiet = closePopups() ? 0 : quiet + 1;
                return quiet > 20;
            },
            steps);
    }

    // Closes what the start-up put over the home page (popups, the sign-in page of a
    // promotion); answers whether there was anything.
    bool closePopups() {
        bool any = false;
        while (!router().stack().isEmpty() &&
               (router().stack().last().isPopup ||
                router().stack().last().location != QStringLiteral("/home"))) {
            if (!router().pop()) break;
            any = true;
        }
        return any;
    }

    QString text(QQuickItem* item) const {
        return item ? item->property("text").toString() : QString();
    }

    // The first available server that is not the white-list one, selected as a tap would.
    ServerModel pickServer() {
        ServerCubit& servers = sl.get<ServerCubit>();
        for (const ServerModel& server : servers.state().servers) {
            if (server.isAvailable && !server.isWhiteList()) {
                awaitTask(servers.selectServer(server));
                return server;
            }
        }
        ADD_FAILURE() << "no server to pick";
        return {};
    }

    qint64 corePid() const {
        QFile pid(app->appDir.file(CoreBridge::kPidFileName));
        if (!pid.open(QIODevice::ReadOnly)) return 0;
        return pid.readAll().trimmed().toLongLong();
    }
    static bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

    ScopedManualClock time;
    // How the waits move virtual time: the stand-in core starts in real time, and each step
    // leaves it a rest of real time, so a slow start does not meet the attempt's time limits.
    const testsupport::VirtualSteps coreSteps{.rest = 10ms};
    QTemporaryDir firewallDir;
    std::unique_ptr<AppHarness> app;
    std::unique_ptr<testsupport::AppRootWindow> view;
};

TEST_F(HomeRoadTest, ConnectFromTheButtonRunsTheCoreWithATimerAndDisconnectEndsIt) {
    startOnHome();
    QQuickItem* button = find(QStringLiteral("connectVpnButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text(find(QStringLiteral("actionText"))), QStringLiteral("CONNECT"));
    EXPECT_EQ(text(find(QStringLiteral("statusText"))), QStringLiteral("UNPROTECTED"));

    const ServerModel chosen = pickServer();
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return find(QStringLiteral("selectedServer")) != nullptr; }, coreSteps));

    click(button);
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, coreSteps))
        << vpn().state().errorMessage.value_or("").toStdString();

    // The core runs with the configuration built for the chosen server.
    bool asked = false;
    for (const auto& request : app->backend.requests())
        asked = asked || (request.path.startsWith(QStringLiteral("/credentials/")) &&
                          request.path.endsWith(u'/' + chosen.location));
    EXPECT_TRUE(asked);
    QFile config(app->appDir.file(CoreBridge::kConfigFileName));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(config.readAll()).object().contains("outbounds"));
    const qint64 pid = corePid();
    EXPECT_TRUE(alive(pid));

    // Connected: the pill, the action and a session time that runs.
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return text(find(QStringLiteral("actionText"))) == "DISCONNECT"; },
        coreSteps));
    EXPECT_EQ(text(find(QStringLiteral("statusText"))), QStringLiteral("PROTECTED"));
    QQuickItem* timer = nullptr;
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return (timer = find(QStringLiteral("sessionTime"))) != nullptr; },
        coreSteps));
    const auto seconds = [&] {
        return QTime::fromString(text(timer), "hh:mm:ss").msecsSinceStartOfDay() / 1000;
    };
    const int before = seconds();
    time.clock.advance(3s);
    EXPECT_TRUE(pumpUntil(
        time.clock, [&] { return seconds() >= before + 3; }, coreSteps))
        << text(timer).toStdString();
    QObject* turn = find(QStringLiteral("pulsingCircle"))->findChild<QObject*>("pulsingCircleTurn");
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->property("running").toBool());

    // In the tray the ring stands still and the session time is not laid out again; the state
    // still counts, and the time shown is current as soon as the window shows.
    view->hide();
    EXPECT_FALSE(turn->property("running").toBool());
    const QString hiddenText = text(timer);
    const auto lastDuration = [&] { return vpn().state().sessionDuration.value_or(0ms); };
    const auto counted = lastDuration();
    time.clock.advance(5s);
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return lastDuration() >= counted + 5s; }, coreSteps));
    EXPECT_EQ(text(timer), hiddenText);
    view->show();
    EXPECT_EQ(seconds(),
              int(std::chrono::duration_cast<std::chrono::seconds>(lastDuration()).count()));
    EXPECT_TRUE(turn->property("running").toBool());

    click(button);
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::disconnected; }, coreSteps));
    EXPECT_TRUE(pumpUntil(
        time.clock, [&] { return !alive(pid); }, coreSteps));
    EXPECT_TRUE(pumpUntil(
        time.clock, [&] { return text(find(QStringLiteral("actionText"))) == "CONNECT"; },
        coreSteps));
    EXPECT_EQ(find(QStringLiteral("sessionTime")), nullptr);
    EXPECT_FALSE(vpn().state().isServerError);
}

TEST_F(HomeRoadTest, AFirstLaunchSkipsTheSignInLoadsHomeAndConnects) {
    // A fresh preference store: the program has never started here.
    app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
    view = std::make_unique<testsupport::AppRootWindow>();
    drive(view.get());
    view->loadRoot(QSize(800, 652), /*runStart=*/true);
    const auto location = [&] {
        return router().stack().isEmpty() ? QString() : router().stack().last().location;
    };

    // The splash runs its domain check and leaves for the sign-in in its onboarding mode.
    QQuickItem* skip = nullptr;
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            return location() == QStringLiteral("/auth") &&
                   (skip = find(QStringLiteral("authSkipButton"))) != nullptr;
        },
        coreSteps))
        << location().toStdString();
    EXPECT_EQ(sl.get<AuthCubit>().state().screenMode, AuthScreenMode::onboarding);
    EXPECT_EQ(find(QStringLiteral("homeScreen")), nullptr);

    // Skipping asks once more; skipping there too leads home.
    click(skip);
    QQuickItem* skipAgain = nullptr;
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            QQuickItem* popup = find(QStringLiteral("authSkipPopup"));
            skipAgain = findVisible(popup, QStringLiteral("imagePopupSecondaryButton"));
            return skipAgain != nullptr;
        },
        coreSteps));
    click(skipAgain);
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return find(QStringLiteral("homeScreen")) != nullptr; }, coreSteps))
        << location().toStdString();

    // The home page's three loading groups and the start popups end (each popup is closed).
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            closePopups();
            return sl.get<HomeScreenFlow>().hasFinishedStartUp();
        },
        coreSteps));
    EXPECT_FALSE(sl.get<ServerCubit>().state().filteredServers.isEmpty());
    EXPECT_EQ(sl.get<SubaccountCubit>().state().status, SubaccountStatus::loaded);
    ASSERT_TRUE(closePopupsUntilQuiet(coreSteps));
    EXPECT_EQ(location(), QStringLiteral("/home"));

    // Pick a server and connect from the button.
    pickServer();
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return find(QStringLiteral("selectedServer")) != nullptr; }, coreSteps));
    click(find(QStringLiteral("connectVpnButton")));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, coreSteps))
        << vpn().state().errorMessage.value_or("").toStdString();
    EXPECT_TRUE(alive(corePid()));
    EXPECT_TRUE(pumpUntil(
        time.clock, [&] { return text(find(QStringLiteral("statusText"))) == "PROTECTED"; },
        coreSteps));
}

TEST_F(HomeRoadTest, ACoreThatCannotStartEndsInTheServerErrorPopupThatSendsLogs) {
    startOnHome();
    pickServer();
    // The core is gone from beside the executable: every start fails.
    ASSERT_TRUE(QFile::remove(xrayExecutablePath(app->appDir.path())));
    click(find(QStringLiteral("connectVpnButton")));

    QQuickItem* send = nullptr;
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return (send = find(QStringLiteral("serverErrorSend"))) != nullptr; },
        coreSteps));
    EXPECT_EQ(text(findVisible(send, QStringLiteral("buttonLabel"))).toUpper(),
              QStringLiteral("SEND LOGS"));
    EXPECT_TRUE(vpn().state().isServerError);

    // Closing it clears the flag; the attempts end by themselves, none connects.
    click(find(QStringLiteral("serverErrorOk")));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return !vpn().state().isServerError; }, coreSteps));
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] { return vpn().state().status == VpnStatus::disconnected && !vpn().isRetrying(); },
        coreSteps));
    EXPECT_FALSE(alive(corePid()));
}

TEST_F(HomeRoadTest, WithTheKillSwitchAFailedRetryKeepsTrafficBlockedAndOffersReconnect) {
    qputenv("XRAY_FAKE_EXIT_CODE", "1");
    startOnHome(/*killSwitch=*/true);
    pickServer();
    click(find(QStringLiteral("connectVpnButton")));

    // Every retry fails; the last one leaves the block in force. The clock stands still while an
    // attempt runs or its core is up: on a busy machine a core that fails at once can take long
    // to start and to be seen ending, and meanwhile no attempt may reach its time limit, nor an
    // earlier attempt's connection check come due.
    const testsupport::VirtualSteps whileDisconnected{
        .rest = 10ms,
        .mayAdvance = [this] { return vpn().state().status == VpnStatus::disconnected; }};
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            return vpn().state().isTrafficBlocked &&
                   vpn().state().status == VpnStatus::disconnected && !vpn().isRetrying() &&
                   find(QStringLiteral("killSwitchReconnect")) != nullptr;
        },
        whileDisconnected));
    for (int i = 0; i < 20; ++i) time.clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(vpn().state().isTrafficBlocked);
    EXPECT_NE(find(QStringLiteral("killSwitchReconnect")), nullptr);

    // Nothing on the button pretends to be connected.
    EXPECT_EQ(text(find(QStringLiteral("statusText"))), QStringLiteral("UNPROTECTED"));
    EXPECT_EQ(find(QStringLiteral("sessionTime")), nullptr);
}

// The firewall refuses the kill switch; the core drops and the drop's retry connects again. The
// kill switch's notice tells what failed; nothing offers a way out of the working connection,
// and closing the notice leaves the tunnel up.
TEST_F(HomeRoadTest, AfterTheRetryReconnectedNoStaleErrorShowsAndClosingTheNoticeKeepsTheTunnel) {
#ifndef VOVE_FIREWALL_STAND_IN_BUILT
    GTEST_SKIP() << "built without the stand-in firewall (VOVE_FIREWALL_STAND_IN)";
#endif
    qputenv("FAKE_NETSH_REFUSE", "name=KillSwitch_in");
    startOnHome(/*killSwitch=*/true);
    pickServer();
    click(find(QStringLiteral("connectVpnButton")));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, coreSteps));
    const qint64 first = corePid();
    ASSERT_TRUE(alive(first));

    ::kill(pid_t(first), SIGKILL);
    QQuickItem* notice = nullptr;
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            notice = find(QStringLiteral("killSwitchLiftPopup"));
            return notice && vpn().state().status == VpnStatus::connected && !vpn().isRetrying() &&
                   corePid() != first && alive(corePid());
        },
        coreSteps));
    // Whatever the drop raised has been handled by now.
    for (int i = 0; i < 20; ++i) time.clock.advance(100ms);
    QCoreApplication::processEvents();
    const auto open = [&](const QString& name) {
        for (const RouterEntry& entry : router().stack())
            if (entry.isPopup && entry.routeName == name) return true;
        return false;
    };
    EXPECT_FALSE(open(PopupNames::kServerErrorPopup));
    EXPECT_EQ(find(QStringLiteral("serverErrorPopup")), nullptr);
    EXPECT_FALSE(vpn().state().isServerError);

    const qint64 second = corePid();
    click(get(QStringLiteral("popupHeaderClose"), notice));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return find(QStringLiteral("killSwitchLiftPopup")) == nullptr; },
        coreSteps));
    for (int i = 0; i < 20; ++i) time.clock.advance(100ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(vpn().state().status, VpnStatus::connected);
    EXPECT_EQ(corePid(), second);
    EXPECT_TRUE(alive(second));
}

TEST_F(HomeRoadTest, WhileNoServerIsListedTheButtonLoadsAndTakesNoPress) {
    startOnHome();
    ServerCubit& servers = sl.get<ServerCubit>();
    const ServerState loaded = servers.state();
    servers.seed(ServerState{});
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return text(find(QStringLiteral("actionText"))) == "LOADING"; },
        coreSteps));
    QQuickItem* button = find(QStringLiteral("connectVpnButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(find(QStringLiteral("connectionStatusIndicator"))->opacity(), 0.0);
    EXPECT_TRUE(find(QStringLiteral("pulsingCircle"))->property("busy").toBool());
    click(button);
    for (int i = 0; i < 10; ++i) time.clock.advance(100ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(vpn().state().status, VpnStatus::disconnected);

    // Listed again: a press connects.
    servers.seed(loaded);
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return text(find(QStringLiteral("actionText"))) == "CONNECT"; },
        coreSteps));
    EXPECT_EQ(find(QStringLiteral("connectionStatusIndicator"))->opacity(), 1.0);
    EXPECT_FALSE(find(QStringLiteral("pulsingCircle"))->property("busy").toBool());
}

TEST_F(HomeRoadTest, TheWhiteListSwitchIsCarriedOutAtOnceWithoutAPopup) {
    startOnHome();
    pickServer();
    ASSERT_TRUE(sl.get<ServerCubit>().state().whiteListServer().has_value());
    // What the engine raises when a first attempt has not connected within ten seconds.
    vpn().seed(vpn().state().copyWith(
        {.status = VpnStatus::connecting, .shouldSwitchToWhiteListServer = true}));
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            const std::optional<ServerModel>& selected =
                sl.get<ServerCubit>().state().selectedServer;
            return selected && selected->isWhiteList() &&
                   !vpn().state().shouldSwitchToWhiteListServer;
        },
        coreSteps));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, coreSteps));
    EXPECT_TRUE(pumpUntil(
        time.clock, [&] { return find(QStringLiteral("sessionTime")) != nullptr; }, coreSteps));
    bool whiteListAsked = false;
    const QString location = sl.get<ServerCubit>().state().selectedServer->location;
    for (const auto& request : app->backend.requests())
        whiteListAsked =
            whiteListAsked || (request.path.startsWith(QStringLiteral("/credentials/")) &&
                               request.path.endsWith(u'/' + location));
    EXPECT_TRUE(whiteListAsked);
    EXPECT_FALSE(closePopups()) << "no popup";
}

TEST_F(HomeRoadTest, EveryPageALinkMayOpenShowsItselfWithItsDataAndLeadsBack) {
    startOnHome();
    DeeplinkCubit& links = sl.get<DeeplinkCubit>();
    QStringList opened;
    for (const RouteDefinition& route : route_table::routes()) {
        if (!DeeplinkCubit::isAllowedRoute(route.path)) continue;
        SCOPED_TRACE(route.path.toStdString());
        opened << route.path;
        router().go(QStringLiteral("/home"));
        closePopups();
        app->backend.clearRequests();

        awaitTask(links.handleDeeplink(QStringLiteral("https://go.vovezaz.test/x9nyscqk?") +
                                       route.path.mid(1)));
        ASSERT_TRUE(pumpUntil(
            time.clock, [&] { return router().currentLocation() == route.path; }, coreSteps));
        QQuickItem* page = nullptr;
        ASSERT_TRUE(pumpUntil(
            time.clock,
            [&] {
                page = find(QStringLiteral("routerEntry_") + route.view);
                return page && findVisible(page, QStringLiteral("routePage")) &&
                       !findVisible(page, QStringLiteral("routePage"))->childItems().isEmpty();
            },
            coreSteps));
        EXPECT_EQ(findVisible(page, QStringLiteral("routePlaceholder")), nullptr);
        if (route.path == u"/faq") {
            EXPECT_TRUE(pumpUntil(
                time.clock, [&] { return find(QStringLiteral("faqEntry")) != nullptr; }, coreSteps))
                << "the page asks for the questions";
            EXPECT_FALSE(
                app->backend.requests(QStringLiteral("GET"), QStringLiteral("/app/faq")).isEmpty());
        }
        // Questions the page asks on its own once shown (a camera permission, the management
        // page's offer) are not the way back: they come after its first frame, then go.
        testsupport::runUntilIdle();
        while (!router().stack().isEmpty() && router().stack().last().isPopup) router().pop();

        // Back: a branch page through the top row (the sign-in page has none), any other page
        // through its own close icon.
        QQuickItem* back = nullptr;
        if (route.branch >= 0 && route.path != u"/auth") {
            back = find(QStringLiteral("tab_home"));
        } else {
            back = findVisible(page, QStringLiteral("screenHeaderClose"));
            if (!back) back = findVisible(page, QStringLiteral("imagePopupClose"));
        }
        ASSERT_NE(back, nullptr);
        click(back);
        EXPECT_TRUE(pumpUntil(
            time.clock,
            [&] { return router().getRouterPathList() == QStringList{QStringLiteral("/home")}; },
            coreSteps))
            << router().getRouterPathList().join(u',').toStdString();
    }
    EXPECT_TRUE(opened.contains(QStringLiteral("/quests")));
    EXPECT_TRUE(opened.contains(QStringLiteral("/faq")));
    EXPECT_FALSE(opened.contains(QStringLiteral("/talker")));
}

TEST_F(HomeRoadTest, AFailedSubscriptionLoadSaysSoOffersARetryAndTellsNothingFalse) {
    app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
    app->backend.setReply(QStringLiteral("GET"), QStringLiteral("/subscription/{user}"),
                          devbackend::Reply::text("{\"detail\": \"down\"}", 500));
    QStringList popups;
    QObject::connect(&router(), &AppRouter::navigated,
                     [&popups](const QString& action, const RouterEntry& entry) {
                         if (action == u"push" && entry.isPopup) popups << entry.routeName;
                     });
    view = std::make_unique<testsupport::AppRootWindow>();
    drive(view.get());
    view->loadRoot();
    router().go(QStringLiteral("/home"));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return sl.get<HomeScreenFlow>().hasFinishedStartUp(); }, coreSteps));
    EXPECT_EQ(sl.get<SubscriptionInfoCubit>().state().status, SubscriptionInfoStatus::error);
    for (const QString& wrong :
         {PopupNames::kEndSubscriptionPopup, PopupNames::kSubscriptionExpiringPopup,
          PopupNames::kRecurringActivePopup, PopupNames::kStartDemoPopup,
          PopupNames::kReachTrafficLimitPopup, PopupNames::kRecommendPopup,
          PopupNames::kStopCountingTrafficPopup})
        EXPECT_FALSE(popups.contains(wrong)) << wrong.toStdString();

    // The popups that do not depend on the subscription (an update) are closed as a user would.
    ASSERT_TRUE(closePopupsUntilQuiet(coreSteps));

    // The home screen says what went wrong and offers to try again.
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return find(QStringLiteral("loadFailedBanner")) != nullptr; },
        coreSteps));
    QQuickItem* banner = find(QStringLiteral("loadFailedBanner"));
    EXPECT_EQ(text(findVisible(banner, QStringLiteral("homeBannerTitle"))), "Network error");

    // A failed retry asks again and keeps the notice.
    const auto subscriptionAsked = [&] {
        for (const auto& request : app->backend.requests())
            if (request.path.startsWith(QStringLiteral("/subscription/"))) return true;
        return false;
    };
    app->backend.clearRequests();
    click(findVisible(banner, QStringLiteral("homeBannerButton")));
    ASSERT_TRUE(pumpUntil(
        time.clock,
        [&] {
            return subscriptionAsked() &&
                   sl.get<SubscriptionInfoCubit>().state().status ==
                       SubscriptionInfoStatus::error &&
                   find(QStringLiteral("loadFailedBanner")) != nullptr;
        },
        coreSteps));

    // A retry that waits for its answer keeps the notice: no bare "loading" stands in its place
    // until a load succeeds.
    app->backend.setStall(QStringLiteral("/subscription/{user}"));
    click(
        findVisible(find(QStringLiteral("loadFailedBanner")), QStringLiteral("homeBannerButton")));
    ASSERT_TRUE(pumpUntil(
        time.clock, [&] { return app->backend.stalledCount() > 0; }, coreSteps));
    testsupport::runUntilIdle();
    EXPECT_EQ(sl.get<SubscriptionInfoCubit>().state().status, SubscriptionInfoStatus::loading);
    EXPECT_NE(find(QStringLiteral("loadFailedBanner")), nullptr);

    // Once the backend answers, the retry brings the account and the servers (they come with
    // the same request, so none could load before): the notice goes and the button connects.
    app->backend.reset();
    EXPECT_TRUE(pumpUntil(
        time.clock,
        [&] {
            return sl.get<SubscriptionInfoCubit>().state().status ==
                       SubscriptionInfoStatus::loaded &&
                   find(QStringLiteral("loadFailedBanner")) == nullptr;
        },
        coreSteps));
    EXPECT_NE(find(QStringLiteral("bannerBelowMainButton")), nullptr);
    EXPECT_TRUE(pumpUntil(
        time.clock, [&] { return text(find(QStringLiteral("actionText"))) == "CONNECT"; },
        coreSteps))
        << text(find(QStringLiteral("actionText"))).toStdString();
}

// The machine's network as a test sets it.
class SwitchableNetwork : public NetworkConnectivity {
public:
    QCoro::Task<QStringList> checkConnectivity() override { co_return kinds; }
    QStringList kinds{QStringLiteral("ethernet")};
};

TEST_F(HomeRoadTest, AFailedAccountIsTriedAgainByItselfAndAtOnceWhenTheNetworkOrWindowComesBack) {
    app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
    SwitchableNetwork network;
    testsupport::SeamGuard seams;
    seams.use<NetworkConnectivity>(network);
    app->backend.setReply(QStringLiteral("GET"), QStringLiteral("/subscription/{user}"),
                          devbackend::Reply::text("{\"detail\": \"down\"}", 500));
    view = std::make_unique<testsupport::AppRootWindow>();
    drive(view.get());
    view->loadRoot();
    router().go(QStringLiteral("/home"));
    ASSERT_TRUE(
        pumpUntil(time.clock, [&] { return sl.get<HomeScreenFlow>().hasFinishedStartUp(); }));
    ASSERT_TRUE(closePopupsUntilQuiet());
    ASSERT_TRUE(
        pumpUntil(time.clock, [&] { return find(QStringLiteral("loadFailedBanner")) != nullptr; }));

    const auto asked = [&] {
        int count = 0;
        for (const auto& request : app->backend.requests())
            if (request.path.startsWith(QStringLiteral("/subscription/"))) ++count;
        return count;
    };
    const LoadRetryWatch& watch = sl.get<LoadRetryWatch>();
    // The try asked, failed and is over; the next one waits.
    const auto failedAgain = [&](int before) {
        const bool failed = pumpUntil([&] {
            return asked() > before &&
                   sl.get<SubscriptionInfoCubit>().state().status ==
                       SubscriptionInfoStatus::error &&
                   !watch.isTrying() && watch.isWaiting();
        });
        testsupport::runUntilIdle();
        return failed;
    };
    // Virtual time passes with the event loop turning (the backend answers meanwhile).
    const auto pass = [&](std::chrono::milliseconds span) {
        for (auto left = span; left > 0ms; left -= 50ms) {
            time.clock.advance(std::min(left, std::chrono::milliseconds(50)));
            QCoreApplication::processEvents();
        }
    };

    // Tried again by itself, each wait twice the one before.
    int before = asked();
    ASSERT_TRUE(pumpUntil(time.clock, [&] { return asked() > before; }))
        << "the first try, 5 s after";
    ASSERT_TRUE(failedAgain(before));
    before = asked();
    for (const std::chrono::seconds wait : {10s, 20s}) {
        SCOPED_TRACE(wait.count());
        pass(wait - 1s);
        testsupport::runUntilIdle();
        EXPECT_EQ(asked(), before) << "too early";
        pass(1s);
        ASSERT_TRUE(failedAgain(before));
        before = asked();
        EXPECT_NE(find(QStringLiteral("loadFailedBanner")), nullptr);
    }

    // The network goes and comes back: tried at once, long before the next wait of 40 s ends.
    network.kinds = {QStringLiteral("none")};
    pass(LoadRetryWatch::kNetworkPoll + 500ms);
    testsupport::runUntilIdle();
    EXPECT_EQ(asked(), before);
    network.kinds = {QStringLiteral("wifi")};
    pass(LoadRetryWatch::kNetworkPoll + 500ms);
    ASSERT_TRUE(failedAgain(before));
    before = asked();

    // The window comes back from the tray: tried at once.
    ASSERT_TRUE(
        pumpUntil(time.clock, [&] { return find(QStringLiteral("loadFailedBanner")) != nullptr; }));
    view->hide();
    testsupport::runUntilIdle();
    EXPECT_EQ(asked(), before);
    view->show();
    ASSERT_TRUE(failedAgain(before));

    // The backend recovers: the next try brings the account and the servers, unasked.
    app->backend.reset();
    EXPECT_TRUE(pumpUntil(time.clock, [&] {
        return sl.get<SubscriptionInfoCubit>().state().status == SubscriptionInfoStatus::loaded &&
               find(QStringLiteral("loadFailedBanner")) == nullptr;
    }));
    EXPECT_TRUE(pumpUntil(time.clock, [&] {
        return text(find(QStringLiteral("actionText"))) == "CONNECT";
    })) << text(find(QStringLiteral("actionText"))).toStdString();
}

}  // namespace

// The home screen's start-up and reactions over the real holders of the whole app (local backend,
// stand-in core, recorded firewall commands); popups go to the app's router.

#include "presentation/screens/home/home_screen_flow.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/iso_date_time.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/popup/start_popup_sequence.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "recording_command_runner.h"
#include "presentation/router/popup_names.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// Name and location get the same text. That text is all that separates a white-list server from a
// plain one in the tables below: "Whitelist CH" counts as one and "de" does not.
ServerModel server(const QString& location, PlanCallbackType type = PlanCallbackType::simple) {
    ServerModel s;
    s.name = location;
    s.location = location;
    s.type = type;
    s.isAvailable = true;
    return s;
}

// A notifier whose first use fails.
class BrokenNotifier : public ToastNotifier {
public:
    // Throws on initialization, so the flow's notification block fails while everything around it
    // works.
    void initialize(const AppInfo&) override {
        throw AppException(QStringLiteral("notifier unavailable"));
    }
    void show(const Toast&) override {}
};

// Route patterns for stalling or replacing replies. The trail holds the actual request paths
// instead, so checks on it use prefixes such as "GET /subscription/".
const QString kSubscription = QStringLiteral("/subscription/{user}");
const QString kTraffic = QStringLiteral("/used-data/{user}");

// Runs the home screen's flow over the real holders. Backend requests and popup navigation go into
// one shared trail, so a test can tell the order of a load and a popup by comparing their
// positions. The flow is made by each test, either with its start-up or with its reactions only,
// after the test has set the states it needs.
class HomeScreenFlowTest : public ::testing::Test {
protected:
    HomeScreenFlowTest() {
        seams.use<CommandRunner>(runner);
        // The popup host and the home route are set up before the listeners below are attached, so
        // the trail starts without this navigation.
        router.attachPopupHost();
        router.go(QStringLiteral("/home"));
        runUntilIdle();
        // What the flow asks of the backend and of the router, in order.
        QObject::connect(
            &app.backend, &devbackend::DevBackend::requestReceived,
            [this](const QString& method, const QString& path) { trail << method + u' ' + path; });
        QObject::connect(&router, &AppRouter::navigated,
                         [this](const QString& action, const RouterEntry& entry) {
                             // Screen changes are left out, as the tests follow popups only.
                             if (!entry.isPopup) return;
                             trail << action + u' ' + entry.routeName;
                             // The trail keeps just the name. The whole entry is kept here so that
                             // tests can read the popup's arguments.
                             if (action == u"push") pushed << entry;
                         });
    }
    // Runs while the members are still alive, so the router and the app behind it exist when the
    // host is detached.
    ~HomeScreenFlowTest() override { router.detachPopupHost(); }

    HomeScreenFlow::Holders holders() {
        return {vpn,
                servers,
                subscription,
                rating,
                sl.get<SpeedtestCubit>(),
                sl.get<AppCubit>(),
                sl.get<PurchaseCubit>(),
                sl.get<DeeplinkCubit>(),
                sl.get<ChatCubit>(),
                sl.get<SubaccountCubit>(),
                dns,
                sl.get<StartPopupSequence>(),
                sl.get<DiscountTimerCubit>(),
                sl.get<AdaptiveScreenCubit>(),
                router};
    }
    // The flow is returned by pointer so that a test can destroy it midway, as when the screen
    // goes away.
    std::unique_ptr<HomeScreenFlow> start() {
        auto flow = std::make_unique<HomeScreenFlow>(logger, holders());
        flow->start();
        return flow;
    }
    // The flow over the states set so far, start-up left out.
    std::unique_ptr<HomeScreenFlow> listen() {
        auto flow = std::make_unique<HomeScreenFlow>(logger, holders());
        flow->listen();
        return flow;
    }

    // The first line of the trail starting with `prefix`, or -1.
    qsizetype first(const QString& prefix) const {
        for (qsizetype i = 0; i < trail.size(); ++i)
            if (trail.at(i).startsWith(prefix)) return i;
        return -1;
    }
    // Together with first() this proves that stages do not overlap: the first request of a later
    // stage has to come after the last one of the earlier stage.
    qsizetype last(const QString& prefix) const {
        for (qsizetype i = trail.size() - 1; i >= 0; --i)
            if (trail.at(i).startsWith(prefix)) return i;
        return -1;
    }
    bool asked(const QString& prefix) const { return first(prefix) >= 0; }
    // Lists the open popups from the bottom of the stack to the top, so comparisons also check the
    // stacking order.
    QStringList popups() const {
        QStringList names;
        for (const RouterEntry& entry : router.stack())
            if (entry.isPopup) names << entry.routeName;
        return names;
    }
    // Closes the popups above `keep` (all of them without one) as a user would, until the
    // start-up has ended.
    bool finish(const HomeScreenFlow& flow, const QString& keep = {}) {
        return pumpUntil([&] {
            // Runs again on each pump, because closing one start popup may bring up the next. It
            // stops at a popup named `keep`, so anything opened above that one is closed while it
            // and what lies below stay.
            while (!router.stack().isEmpty() && router.stack().last().isPopup &&
                   router.stack().last().routeName != keep)
                router.pop();
            return flow.hasFinishedStartUp();
        });
    }
    // The running core's process, as its pid file names it (0 without one).
    qint64 corePid() const {
        QFile pid(app.appDir.file(CoreBridge::kPidFileName));
        if (!pid.open(QIODevice::ReadOnly)) return 0;
        // Text that is not a number also gives 0, so callers need only one check.
        return pid.readAll().trimmed().toLongLong();
    }
    // The errors the flow itself logged.
    QStringList flowErrors() const {
        // The holders log their own failures to the same logger. The anchored prefix keeps only
        // messages that begin with the flow's tag.
        return testsupport::logMessages(logger, QStringLiteral("error"))
            .filter(QRegularExpression(QStringLiteral("^screen_home")));
    }

    // The order of the members matters. The runner outlives the guard and the app, and the app is
    // built before the references below are looked up in the service locator.
    RecordingCommandRunner runner;
    testsupport::SeamGuard seams;
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppLogger& logger = sl.get<AppLogger>();
    AppRouter& router = sl.get<AppRouter>();
    VpnCubit& vpn = sl.get<VpnCubit>();
    ServerCubit& servers = sl.get<ServerCubit>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    RatingCubit& rating = sl.get<RatingCubit>();
    DnsCubit& dns = sl.get<DnsCubit>();
    QStringList trail;
    QList<RouterEntry> pushed;
};

TEST_F(HomeScreenFlowTest, StagesStartTogetherAndEachWaitsForAllOfThePreviousOne) {
    // A white-list server chosen over a connection that is up, and an ad-free DNS choice kept
    // while the subscription as first seen is not active.
    awaitTask(servers.getServers());
    // The white-list server is picked here without naming one, and the line below makes sure it
    // was, since the end of the test relies on it.
    awaitTask(servers.selectServer(std::nullopt, true));
    ASSERT_TRUE(servers.state().selectedServer && servers.state().selectedServer->isWhiteList());
    awaitTask(dns.initDnsValue(true));
    ASSERT_TRUE(dns.state().adFreeDns);
    // The choice is stored, so the flow's own DNS load can find it again.
    awaitTask(sl.get<DnsStorage>().saveDnsValue(*dns.state().adFreeDns));
    runUntilIdle();
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected}));
    // The subscription starts out inactive while the backend's reply is still to come. If the DNS
    // stage used this early state instead of the loaded one, the ad-free choice would not survive.
    subscription.seed(subscription.state().copyWith({.isStatusActive = false}));
    // The preparation above made requests of its own, which must not pass for requests of the
    // flow.
    trail.clear();

    // A stalled route takes the request but holds back the reply. The subscription holds up stage
    // 1 and the traffic holds up stage 2, so each border between stages can be looked at on its
    // own.
    app.backend.setStall(kSubscription);
    app.backend.setStall(kTraffic);
    auto flow = start();
    // Stage 1 all started while the subscription is still on its way.
    ASSERT_TRUE(pumpUntil([&] {
        return asked(QStringLiteral("GET /subscription/")) &&
               asked(QStringLiteral("GET /app/get-website-mirrors"));
    }));
    // Gives a stage that starts too early the chance to show itself. Without this the negative
    // checks could pass just because nothing had run yet.
    runUntilIdle();
    EXPECT_FALSE(asked(QStringLiteral("GET /payment/plans")));
    EXPECT_FALSE(asked(QStringLiteral("GET /used-data/")));

    // Stage 2 all started while the traffic is still on its way.
    app.backend.setStall(kSubscription, false);
    ASSERT_TRUE(pumpUntil([&] {
        return asked(QStringLiteral("GET /payment/plans")) &&
               asked(QStringLiteral("GET /used-data/"));
    }));
    runUntilIdle();
    // The plans may have arrived by now, but the traffic has not, and one unfinished load is
    // enough to hold back stage 3.
    EXPECT_FALSE(asked(QStringLiteral("GET /app/get-dns")));

    // The discount countdown follows the subscription as the start popups leave it.
    app.backend.setStall(kTraffic, false);
    ASSERT_TRUE(pumpUntil([&] { return !pushed.isEmpty(); }));
    // Changed while the first start popup is open. The 600 s can reach the countdown only if it is
    // set up after the popups, which the check on the remaining time below relies on.
    subscription.seed(subscription.state().copyWith({.timerTime = 600s, .haveDiscount = true}));
    ASSERT_TRUE(finish(*flow));
    // Stage 3 comes after the last traffic request, and in the next check the first popup comes
    // after the start of stage 3.
    EXPECT_GT(first(QStringLiteral("GET /app/get-dns")), last(QStringLiteral("GET /used-data/")));
    EXPECT_GT(first(QStringLiteral("push ")), first(QStringLiteral("GET /app/get-dns")));
    EXPECT_EQ(sl.get<DiscountTimerCubit>().state().remaining,
              DiscountTimerCubit::kOfferLength - 600s);
    // The servers kept the white-list choice over the live connection; the DNS choice saw the
    // subscription the loads left.
    ASSERT_TRUE(servers.state().selectedServer);
    EXPECT_TRUE(servers.state().selectedServer->isWhiteList());
    EXPECT_EQ(dns.state().isAdsBlockEnabled, std::optional<bool>(true));
    EXPECT_TRUE(flowErrors().isEmpty()) << flowErrors().join('\n').toStdString();
}

TEST_F(HomeScreenFlowTest, TheEndOfTheLoadingGroupsIsLoggedOnceBeforeTheStartPopupsEnd) {
    const QString done = QStringLiteral("screen_home _initialize done");
    const auto doneLines = [&] {
        // Compares whole messages, so a line that merely contains this text is not counted.
        return testsupport::logMessages(logger, QStringLiteral("info")).count(done);
    };
    // Drops what was logged before this flow began, as the counts below must belong to it alone.
    logger.clearHistory();
    app.backend.setStall(kSubscription);
    auto flow = start();
    ASSERT_TRUE(pumpUntil([&] { return asked(QStringLiteral("GET /subscription/")); }));
    runUntilIdle();
    EXPECT_EQ(doneLines(), 0);

    // The groups end; the first start popup stays open.
    app.backend.setStall(kSubscription, false);
    ASSERT_TRUE(pumpUntil([&] { return !popups().isEmpty(); }));
    runUntilIdle();
    // The line is written while the start popup is still open, so it marks the end of the loading
    // and not of the whole start-up.
    EXPECT_EQ(doneLines(), 1);
    EXPECT_FALSE(flow->hasFinishedStartUp());

    ASSERT_TRUE(finish(*flow));
    // Closing the popups and ending the start-up must not write the line a second time.
    EXPECT_EQ(doneLines(), 1);
}

TEST_F(HomeScreenFlowTest, AFailureEndsOnlyItsOwnBlock) {
    // Lives outside the loop because a row's guard only refers to it, and it has to outlast that
    // guard.
    BrokenNotifier notifier;
    struct Case {
        const char* name;
        // Receives the row's own guard, so a replacement lasts for that row only.
        std::function<void(testsupport::SeamGuard&)> arrange;
        QStringList skipped;  // the start of what never went out
        QStringList ran;
        const char* logText;  // the start of the flow's one error; none without
    };
    const QList<Case> cases = {
        // A holder that reports its own failure holds nothing up.
        {"subscription",
         [&](testsupport::SeamGuard&) {
             // The subscription answers with a 500. The traffic request of stage 2 and the DNS
             // request of stage 3 must still go out, and the flow itself logs no error, as the
             // holder deals with its failure.
             app.backend.setReply(QStringLiteral("GET"), kSubscription,
                                  devbackend::Reply::text("{\"detail\": \"down\"}", 500));
         },
         {},
         {"GET /used-data/", "GET /app/get-dns"},
         nullptr},
        {"notifications",
         [&](testsupport::SeamGuard& seams) { seams.use<ToastNotifier>(notifier); },
         {},
         // The start popups' own notifications fetch: they ran before the failing block.
         // (The update check is no sign of them: it goes out once, when its holder is first
         // used, which may already be the case above.)
         {"GET /app/get-dns", "GET /notifications/"},
         "screen_home _initializeNotifications error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one app, so the backend, the trail and the log are cleared for each.
        // Otherwise requests or errors of the first row could satisfy the second.
        app.backend.reset();
        trail.clear();
        logger.clearHistory();
        // Declared before the flow, so the flow is destroyed while the replacement is still in
        // place.
        testsupport::SeamGuard rowSeams;
        c.arrange(rowSeams);
        auto flow = start();
        ASSERT_TRUE(finish(*flow));
        for (const QString& line : c.skipped) EXPECT_FALSE(asked(line)) << line.toStdString();
        for (const QString& line : c.ran) EXPECT_TRUE(asked(line)) << line.toStdString();
        const QStringList errors = flowErrors();
        if (!c.logText) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            // Without an expected error the list is empty, and the checks below would read its
            // first element.
            continue;
        }
        // Exactly one error: the failing block reports itself once and drags no other block of the
        // flow down with it.
        ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
        EXPECT_TRUE(errors.first().startsWith(QString::fromLatin1(c.logText)))
            << errors.first().toStdString();
    }
}

TEST_F(HomeScreenFlowTest, AConflictingVpnIsNamedBeforeTheStartPopupsWithoutHoldingThem) {
    // Set before the flow starts, so the other VPN is already known when start-up reaches its
    // check.
    vpn.seed(
        vpn.state().copyWith({.otherActiveVpnApp = WindowsApp{
                                  QStringLiteral("Other VPN"), QStringLiteral("other.exe"), {}}}));
    trail.clear();
    auto flow = start();
    // Closed only at the end.
    ASSERT_TRUE(finish(*flow, PopupNames::kConflictingSoftwarePopup));
    const qsizetype notice = first(QStringLiteral("push ConflictingSoftwarePopup"));
    // Also guards the index used below, as first() gives -1 when the popup never opened.
    ASSERT_GE(notice, 0);
    EXPECT_GT(notice, first(QStringLiteral("GET /app/get-dns")));
    ASSERT_LT(notice + 1, trail.size());
    // The very next entry is the start popups' own request, so they begin right after the notice
    // opens and not after it closes.
    EXPECT_TRUE(trail.at(notice + 1).startsWith(QStringLiteral("GET /notifications/")))
        << trail.join(", ").toStdString();
    EXPECT_EQ(popups(), QStringList{PopupNames::kConflictingSoftwarePopup});
}

TEST_F(HomeScreenFlowTest, AScreenGoneDuringAStageStartsNothingMore) {
    // The test later takes the arrival of this value as the sign that the load has ended, so it
    // must not be there yet.
    ASSERT_FALSE(subscription.state().whiteListTrafficInfo);
    app.backend.setStall(kTraffic);
    auto flow = start();
    ASSERT_TRUE(pumpUntil([&] { return asked(QStringLiteral("GET /used-data/")); }));
    // Destroys the flow while its second stage is waiting for the stalled reply.
    flow.reset();
    app.backend.setStall(kTraffic, false);
    // The traffic holder ends its load; the next stage would start now.
    ASSERT_TRUE(pumpUntil([&] { return subscription.state().whiteListTrafficInfo.has_value(); }));
    // The reply is in, so anything the flow had left behind would run now. The checks after it
    // expect no further request, no popup and no logged error.
    runUntilIdle();
    EXPECT_FALSE(asked(QStringLiteral("GET /app/get-dns")));
    EXPECT_TRUE(pushed.isEmpty());
    EXPECT_TRUE(flowErrors().isEmpty()) << flowErrors().join('\n').toStdString();
}

// The reaction depends on both the previous and the next state, so the table lists pairs. A flag
// counts when it rises, not while it stays set.
TEST(HomeScreenFlowRules, ConnectionTransitionsTable) {
    using R = HomeScreenFlow::VpnReaction;
    const VpnState idle;
    const auto with = [&](const VpnStateChanges& changes) { return idle.copyWith(changes); };
    struct Case {
        const char* name;
        VpnState previous;
        VpnState next;
        // Three flags in a fixed order: the switch to the white-list server, the error handling
        // and the delayed rating check. An empty value stands for no reaction.
        R expected;
    };
    // The switch comes first, then an error, then the rating check. When a can-connect error and a
    // traffic limit rise together, only the error is handled. A server error that rises while a
    // switch is still pending is ignored, and a flag that falls causes nothing.
    const QList<Case> cases = {
        {"connected", idle, with({.status = VpnStatus::connected}), {false, false, true}},
        {"still connected",
         with({.status = VpnStatus::connected}),
         with({.status = VpnStatus::connected, .isTrafficBlocked = true}),
         {}},
        {"connecting", idle, with({.status = VpnStatus::connecting}), {}},
        {"traffic limit alone", idle, with({.isTrafficLimitError = true}), {false, false, true}},
        {"traffic limit stays",
         with({.isTrafficLimitError = true}),
         with({.isTrafficBlocked = true, .isTrafficLimitError = true}),
         {}},
        {"switch", idle, with({.shouldSwitchToWhiteListServer = true}), {true, false, false}},
        {"switch wins over an error",
         idle,
         with({.isCheckCanConnectError = true, .shouldSwitchToWhiteListServer = true}),
         {true, false, false}},
        {"error while a switch is pending",
         with({.shouldSwitchToWhiteListServer = true}),
         with({.isServerError = true, .shouldSwitchToWhiteListServer = true}),
         {}},
        {"server error", idle, with({.isServerError = true}), {false, true, false}},
        {"can-connect error", idle, with({.isCheckCanConnectError = true}), {false, true, false}},
        {"full disk", idle, with({.isDiskFullError = true}), {false, true, false}},
        {"error instead of rating",
         idle,
         with({.isCheckCanConnectError = true, .isTrafficLimitError = true}),
         {false, true, false}},
        {"error stays",
         with({.isServerError = true}),
         with({.status = VpnStatus::connecting, .isServerError = true}),
         {}},
        {"flag falls", with({.isServerError = true, .isTrafficLimitError = true}), idle, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the rule directly with two states, so no flow, holder or event loop is involved.
        EXPECT_EQ(HomeScreenFlow::vpnReaction(c.previous, c.next), c.expected);
    }
}

TEST(HomeScreenFlowRules, ErrorActionTable) {
    using A = HomeScreenFlow::VpnErrorAction;
    const VpnState idle;
    SubscriptionInfoState overLimit;
    // A free plan over its allowance. The traffic record has to be created before its flag can be
    // set, because it is optional.
    overLimit.isFreePlan = true;
    overLimit.trafficInfo = TrafficInfoModel{};
    overLimit.trafficInfo->isLimitExceeded = true;
    const ServerModel whiteList = server(QStringLiteral("Whitelist CH"));
    struct Case {
        const char* name;
        VpnStateChanges vpn;
        std::optional<ServerModel> selected;
        SubscriptionInfoState subscription;
        int progress;
        A expected;
    };
    // A full disk outranks a server error, which outranks a can-connect error. A progress of 40
    // means a configuration check is running and silences everything. With a traffic limit the
    // can-connect error changes its meaning: the popup needs an exceeded allowance, a white-list
    // server leads to its pane even without traffic data, and otherwise nothing is shown.
    const QList<Case> cases = {
        {"server error", {.isServerError = true}, {}, {}, 0, A::serverError},
        {"both errors",
         {.isServerError = true, .isCheckCanConnectError = true},
         {},
         {},
         0,
         A::serverError},
        {"can-connect error", {.isCheckCanConnectError = true}, {}, {}, 0, A::connectionError},
        {"full disk", {.isDiskFullError = true}, {}, {}, 0, A::diskFull},
        {"full disk before a server error",
         {.isServerError = true, .isDiskFullError = true},
         {},
         {},
         0,
         A::diskFull},
        {"configuration check runs", {.isServerError = true}, {}, {}, 40, A::none},
        {"traffic limit, no server",
         {.isCheckCanConnectError = true, .isTrafficLimitError = true},
         {},
         overLimit,
         0,
         A::trafficLimitPopup},
        {"traffic limit, plain server",
         {.isCheckCanConnectError = true, .isTrafficLimitError = true},
         server(QStringLiteral("de")),
         overLimit,
         0,
         A::trafficLimitPopup},
        {"traffic limit, within the allowance",
         {.isCheckCanConnectError = true, .isTrafficLimitError = true},
         {},
         {},
         0,
         A::none},
        {"white-list traffic used up",
         {.isCheckCanConnectError = true, .isTrafficLimitError = true},
         whiteList,
         {},
         0,
         A::whiteListLimitPane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes are laid over an idle state, so each flag a row does not name keeps its
        // default.
        EXPECT_EQ(HomeScreenFlow::vpnErrorAction(idle.copyWith(c.vpn), c.selected, c.subscription,
                                                 c.progress),
                  c.expected);
    }
}

TEST_F(HomeScreenFlowTest, TheWhiteListSwitchSelectsConnectsAndClearsTheFlagAtOnce) {
    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    awaitTask(servers.getServers());
    // Taken from the loaded list, so the checks below compare with the server the app itself would
    // pick.
    const std::optional<ServerModel> whiteList = servers.state().whiteListServer();
    ASSERT_TRUE(whiteList);
    // Attached before the flag is raised, because a flag that is already up when the flow attaches
    // is not acted on.
    auto flow = listen();
    trail.clear();
    vpn.seed(vpn.state().copyWith(
        {.status = VpnStatus::connecting, .shouldSwitchToWhiteListServer = true}));
    // The flag goes once the white-list server is selected, before any connection is up.
    ASSERT_TRUE(pumpUntil([&] { return !vpn.state().shouldSwitchToWhiteListServer; }));
    // No credentials have been asked for at the moment the flag falls, so the flag does not wait
    // for the connection.
    EXPECT_FALSE(asked(QStringLiteral("GET /credentials/")));
    ASSERT_TRUE(servers.state().selectedServer);
    EXPECT_EQ(servers.state().selectedServer->location, whiteList->location);
    // Then it connects there.
    ASSERT_TRUE(pumpUntil([&] { return asked(QStringLiteral("GET /credentials/")); }));
    // The request has to name the white-list location. A reconnect to the earlier server would ask
    // for credentials too, but for another place.
    EXPECT_TRUE(trail.at(first(QStringLiteral("GET /credentials/"))).contains(whiteList->location))
        << trail.join(", ").toStdString();
    runUntilIdle();
    EXPECT_TRUE(pushed.isEmpty());
}

TEST_F(HomeScreenFlowTest, TheRatingCheckComesFortySecondsAfterAConnection) {
    ScopedManualClock time;
    // A prompt is due: five connections since a first use a month ago.
    app.preferences.setInt(VpnStorage::kConnectCount, 5);
    app.preferences.setString(AppLaunchStorage::kFirstDate,
                              IsoDateTime::toLocalText(time.clock.now().addDays(-30)));
    // Kept so that the status can be put back between the two halves of the test.
    const VpnState idle = vpn.state();
    const VpnState connected = idle.copyWith({.status = VpnStatus::connected});
    {
        // A screen gone before the 40 s are over checks nothing.
        auto gone = listen();
        vpn.seed(connected);
        // The screen goes after 20 s, and another 60 s bring the total to 80 s, well past the 40 s
        // mark. A timer that outlived the flow would have fired by then.
        time.clock.advance(20s);
        gone.reset();
        time.clock.advance(60s);
        runUntilIdle();
        EXPECT_FALSE(rating.state().shouldShowPopup);
        // Back to idle, so that the connection below is a transition again for the second flow.
        vpn.seed(idle);
    }
    auto flow = listen();
    vpn.seed(connected);
    // 39 s are not enough, and the one second added below reaches exactly 40 s, when the prompt
    // has to appear.
    time.clock.advance(39s);
    runUntilIdle();
    EXPECT_FALSE(rating.state().shouldShowPopup);
    time.clock.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kRatingPopup}; }));
}

TEST_F(HomeScreenFlowTest, StateFoundWhenAttachingWakesNothing) {
    ScopedManualClock time;
    // The flags are raised before the flow attaches, so they are its starting point and not a
    // change.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected,
                                   .isServerError = true,
                                   .shouldSwitchToWhiteListServer = true}));
    servers.setUnavailableServerForPopup(server(QStringLiteral("us")));
    subscription.setShouldShowNoSubscriptionPopup(true);
    rating.seed(rating.state().copyWith({.shouldShowPopup = true}));
    auto flow = listen();
    for (CubitBase* holder :
         std::initializer_list<CubitBase*>{&vpn, &servers, &subscription, &rating})
        Q_EMIT holder->stateChanged();
    // Longer than the 40 s of the rating check, so a timer started for the connection found at
    // attaching would show up here.
    time.clock.advance(60s);
    runUntilIdle();
    EXPECT_TRUE(pushed.isEmpty()) << trail.join(", ").toStdString();
    // The flags stay raised as well: the flow neither acts on them nor clears them.
    EXPECT_TRUE(vpn.state().shouldSwitchToWhiteListServer);
    EXPECT_TRUE(vpn.state().isServerError);
    EXPECT_TRUE(servers.state().unavailableServerForPopup);
    EXPECT_TRUE(subscription.state().shouldShowNoSubscriptionPopup);
}

TEST_F(HomeScreenFlowTest, ErrorReactionsOpenTheirPopups) {
    auto flow = listen();
    // The connection check refused: the error popup with its log tag and the flag cleared.
    vpn.seed(vpn.state().copyWith({.isCheckCanConnectError = true}));
    ASSERT_TRUE(
        pumpUntil([&] { return popups() == QStringList{PopupNames::kErrorWithLogsPopup}; }));
    // The log tag tells this popup from the others that share the same route name.
    EXPECT_EQ(pushed.last().arguments.value(QStringLiteral("logText")), "CONNECTION ERROR");
    // Cleared while the popup is still open, unlike the server error further down, which keeps its
    // flag until the popup closes.
    EXPECT_FALSE(vpn.state().isCheckCanConnectError);
    router.pop();

    // A full disk: said as such, with its own log tag, and the flag cleared.
    vpn.setIsDiskFullError(true);
    ASSERT_TRUE(
        pumpUntil([&] { return popups() == QStringList{PopupNames::kErrorWithLogsPopup}; }));
    // The same popup as for a refused connection, so only its title and log tag show that the disk
    // was the cause.
    EXPECT_EQ(pushed.last().arguments.value(QStringLiteral("title")), "Not enough disk space");
    EXPECT_EQ(pushed.last().arguments.value(QStringLiteral("logText")), "DISK FULL");
    EXPECT_FALSE(vpn.state().isDiskFullError);
    router.pop();

    // A working connection fails for real: its core ends and cannot start again, so the drop's
    // retry fails. The best configuration is offered; the flag goes only once that popup is
    // closed.
    AppHarness::selectPlainServer();
    awaitTask(vpn.connect());
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    // Removed while the core is running, so the present process goes on but the retry after its
    // end finds nothing to start.
    ASSERT_TRUE(QFile::remove(xrayExecutablePath(app.appDir.path())));
    const qint64 core = corePid();
    // Must hold before the kill: process id 0 would send the signal to the test's own process
    // group.
    ASSERT_GT(core, 0);
    ::kill(pid_t(core), SIGKILL);
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kServerErrorPopup}; }));
    // The offered configuration travels inside the popup's arguments, so it has to be there when
    // the popup opens.
    EXPECT_TRUE(pushed.last().arguments.value(QStringLiteral("config")).canConvert<ConfigModel>());
    runUntilIdle();
    // Read after everything has settled, with the popup still open: the flag waits for the user to
    // close it.
    EXPECT_TRUE(vpn.state().isServerError);
    EXPECT_EQ(vpn.state().status, VpnStatus::disconnected);

    // Closing it while a new attempt is under way (the tray's connect) leaves the attempt alone:
    // it goes on and connects.
    testsupport::installStandInCore(QStringLiteral(FAKE_CORE_PATH), app.appDir.path());
    // The attempt asks for the traffic on its way, so holding back that reply keeps it at
    // connecting for as long as the test needs.
    app.backend.setStall(kTraffic);
    auto attempt = vpn.connect();
    // One stalled request means that the attempt has reached the held reply and is waiting there.
    ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() == 1; }));
    ASSERT_EQ(vpn.state().status, VpnStatus::connecting);
    router.pop();
    ASSERT_TRUE(pumpUntil([&] { return !vpn.state().isServerError; }));
    runUntilIdle();
    // Closing the popup cleared the flag but did not touch the status. Had it disconnected, the
    // attempt could not go on to connect below.
    EXPECT_EQ(vpn.state().status, VpnStatus::connecting);
    app.backend.setStall(kTraffic, false);
    awaitTask(std::move(attempt));
    EXPECT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }))
        << int(vpn.state().status);
    EXPECT_TRUE(popups().isEmpty()) << popups().join(", ").toStdString();

    // During a configuration check nothing shows.
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    // Any progress other than zero stands for a running check, as in the error action table.
    speedtest.seed(speedtest.state().copyWith({.totalProgress = 10}));
    // Forgets the popups of the earlier steps, so the empty list below speaks for this step alone.
    pushed.clear();
    vpn.seed(vpn.state().copyWith({.isServerError = true}));
    runUntilIdle();
    EXPECT_TRUE(pushed.isEmpty()) << trail.join(", ").toStdString();
}

// A popup about a failed connection tells of something over once the connection is up again (the
// drop's own retry connected): it closes, or does not open at all, and the connection stays.
TEST_F(HomeScreenFlowTest, AFailurePopupGoesWhenTheConnectionIsBackAndNeverTakesItDown) {
    auto flow = listen();
    AppHarness::selectPlainServer();
    vpn.seed(vpn.state().copyWith({.isCheckCanConnectError = true}));
    // Raised on top of the first error, so both kinds of failure popup are open when the
    // connection comes back.
    vpn.setIsServerError(true);
    ASSERT_TRUE(pumpUntil([&] {
        return popups() ==
               QStringList{PopupNames::kErrorWithLogsPopup, PopupNames::kServerErrorPopup};
    }));

    awaitTask(vpn.connect());
    // The connection closes both popups without any user action, and the server error flag goes as
    // it does when a user closes the popup.
    ASSERT_TRUE(pumpUntil([&] { return popups().isEmpty() && !vpn.state().isServerError; }))
        << popups().join(", ").toStdString();
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);

    // Raised after the retry connected: nothing opens, the flag goes, the connection stays.
    pushed.clear();
    // The connection is already up, so the error is out of date the moment it is raised.
    vpn.setIsServerError(true);
    // The cleared flag shows that the flow has dealt with the error, so the empty popup list below
    // is not just a matter of checking too soon.
    ASSERT_TRUE(pumpUntil([&] { return !vpn.state().isServerError; }));
    runUntilIdle();
    EXPECT_TRUE(pushed.isEmpty()) << trail.join(", ").toStdString();
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);

    // Other notices stay where they are.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::disconnected}));
    // The same route name as the connection error popup, but another log tag. It is requested from
    // outside the flow and is not about the VPN, so the route name alone must not be a reason to
    // close it.
    PopupRequester::current()->request(
        PopupNames::kErrorWithLogsPopup,
        {{QStringLiteral("logText"), QStringLiteral("NETWORK ERROR")}},
        PopupOptions{}.toVariantMap(), false);
    ASSERT_TRUE(pumpUntil([&] { return !popups().isEmpty(); }));
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected}));
    runUntilIdle();
    // The status has just gone from disconnected to connected, the change that closed the failure
    // popups above, and this notice is still open.
    EXPECT_EQ(popups(), QStringList{PopupNames::kErrorWithLogsPopup});
}

TEST_F(HomeScreenFlowTest, UnavailableServerPopupOpensOnEveryNewTap) {
    auto flow = listen();
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        pushed.clear();
        // Both taps set an equal server. The second one opens the popup only because closing the
        // first cleared the value, which makes it a change again.
        servers.setUnavailableServerForPopup(
            server(QStringLiteral("us"), PlanCallbackType::premium));
        ASSERT_TRUE(pumpUntil(
            [&] { return popups() == QStringList{PopupNames::kServerExtendedListPopup}; }));
        // The popup is told the server's own type, here premium, and not a fixed one.
        EXPECT_EQ(pushed.last().arguments.value(QStringLiteral("type")).value<PlanCallbackType>(),
                  PlanCallbackType::premium);
        router.pop();
        // Waits until the value is cleared before the next tap, as setting an equal value over it
        // would change nothing.
        ASSERT_TRUE(pumpUntil([&] { return !servers.state().unavailableServerForPopup; }));
    }
}

TEST_F(HomeScreenFlowTest, RatingAndEndedSubscriptionPopupsFollowTheirFlags) {
    auto flow = listen();
    // A grade left from the popup is reset once it closes.
    rating.seed(rating.state().copyWith({.grade = 4, .shouldShowPopup = true}));
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kRatingPopup}; }));
    runUntilIdle();
    // The grade stays as it is while the popup is open, and -1 after closing means that none is
    // given.
    EXPECT_EQ(rating.state().grade, 4);
    router.pop();
    ASSERT_TRUE(pumpUntil([&] { return rating.state().grade == -1; }));

    // The ended subscription: its popup only when its own rules hold; the flag goes either way.
    // Without a plan the popup would be an empty box: it stays due. The popup that shows comes
    // last: it is remembered as shown.
    struct Case {
        bool active;
        bool demo;
        bool hasPlan;
        bool shows;
    };
    // The popup needs an inactive subscription that is not a demo and has a plan. Each of the
    // first three rows breaks exactly one of these conditions, and the last meets them all.
    const QList<Case> cases = {
        {true, false, true, false},
        {false, true, true, false},
        {false, false, false, false},
        {false, false, true, true},
    };
    // The popup is remembered once it was shown, so a mark left from before would keep the last
    // row from opening it.
    ASSERT_FALSE(awaitTask(subscription.getIsEndSubscriptionPopupShown()));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.demo << c.hasPlan);
        pushed.clear();
        SubscriptionInfoState state = subscription.state();
        state.isStatusActive = c.active;
        state.isDemo = c.demo;
        // Cleared first because the state is copied from the previous row and may still hold a
        // plan. A default plan is enough to count as having one.
        state.plan = std::nullopt;
        if (c.hasPlan) state.plan = SubscriptionPlanModel{};
        // Lowered in the seeded state, so that raising it two lines below is a change the flow can
        // notice.
        state.shouldShowNoSubscriptionPopup = false;
        subscription.seed(state);
        subscription.setShouldShowNoSubscriptionPopup(true);
        // Read without pumping the event loop: the flow takes the flag down within the same call
        // that raised it, whether or not a popup follows.
        EXPECT_FALSE(subscription.state().shouldShowNoSubscriptionPopup);
        if (c.shows) {
            ASSERT_TRUE(pumpUntil(
                [&] { return popups() == QStringList{PopupNames::kEndSubscriptionPopup}; }));
            router.pop();
            // The mark is stored through a task, so the test pumps until it can be read back.
            ASSERT_TRUE(pumpUntil(
                [&] { return awaitTask(subscription.getIsEndSubscriptionPopupShown()); }));
        } else {
            runUntilIdle();
            EXPECT_TRUE(pushed.isEmpty()) << trail.join(", ").toStdString();
            // A row that shows nothing must leave no mark. Otherwise the popup would count as
            // shown and never open for the row that is due.
            EXPECT_FALSE(awaitTask(subscription.getIsEndSubscriptionPopupShown()));
        }
    }
}

}  // namespace

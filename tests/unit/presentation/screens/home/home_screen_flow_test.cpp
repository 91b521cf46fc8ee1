#include "presentation/screens/home/home_screen_flow.h"

#include <gtest/gtest.h>

#include <QSet>
#include <qcoro/qcorosignal.h>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "pump_until.h"

using namespace std::chrono_literals;
using testsupport::runUntilIdle;

namespace {

// Opens the operations held at it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// The holders as the screen sees them, recording every operation in order: "start X" when it
// is called, "end X" when it completes. Operations named in `held` wait for the gate; those in
// `failing` throw.
class FakePorts : public HomeScreenPorts {
public:
    VpnState vpnState;
    ServerState serverState;
    SubscriptionInfoState subscriptionState;
    bool rating = false;
    int progress = 0;
    QSet<QString> held;
    QSet<QString> failing;
    QStringList log;
    Gate gate;
    // Subscription as stage 2 leaves it.
    std::optional<bool> activeAfterTraffic;

    VpnState vpn() const override { return vpnState; }
    ServerState servers() const override { return serverState; }
    SubscriptionInfoState subscription() const override { return subscriptionState; }
    bool ratingShouldShowPopup() const override { return rating; }
    int speedtestProgress() const override { return progress; }

    QCoro::Task<> op(QString name) {
        log << QStringLiteral("start ") + name;
        if (held.contains(name)) co_await qCoro(&gate, &Gate::opened);
        if (failing.contains(name)) throw AppException(name + QStringLiteral(" failed"));
        log << QStringLiteral("end ") + name;
    }

    QCoro::Task<> initializeSubscription() override { return op(QStringLiteral("subscription")); }
    QCoro::Task<> getServers(bool allow) override {
        return op(QStringLiteral("servers(%1)").arg(allow));
    }
    QCoro::Task<> getWebsiteMirror() override { return op(QStringLiteral("mirror")); }
    QCoro::Task<> initializeSubscriptionPlan() override { return op(QStringLiteral("plans")); }
    QCoro::Task<> applyPromocode(QObject*) override { return op(QStringLiteral("promocode")); }
    QCoro::Task<> initTrafficInfo() override {
        if (activeAfterTraffic) subscriptionState.isStatusActive = *activeAfterTraffic;
        return op(QStringLiteral("traffic"));
    }
    void checkUnreadMessages() override { log << QStringLiteral("unread"); }
    QCoro::Task<> checkNotificationsAllowed() override { return op(QStringLiteral("permission")); }
    QCoro::Task<> loadDevices() override { return op(QStringLiteral("devices")); }
    QCoro::Task<> initDnsValue(bool active) override {
        return op(QStringLiteral("dns(%1)").arg(active));
    }
    QCoro::Task<> showStartPopups(QObject*) override { return op(QStringLiteral("startPopups")); }
    void stopDiscountTimer() override { log << QStringLiteral("discount stop"); }
    void initDiscountTimer(std::chrono::seconds elapsed) override {
        log << QStringLiteral("discount %1").arg(elapsed.count());
    }
    QCoro::Task<> initializeNotifications() override { return op(QStringLiteral("notifications")); }

    QCoro::Task<> openPopup(QString name, QVariantMap arguments, PopupOptions) override {
        QString line = name;
        if (arguments.contains(QStringLiteral("planType")))
            line += QStringLiteral("(%1)").arg(arguments.value(QStringLiteral("planType")).toInt());
        co_await op(QStringLiteral("popup ") + line);
    }
    void showPopup(const QString& name, const QVariantMap& arguments,
                   const PopupOptions&) override {
        QString line = QStringLiteral("show ") + name;
        if (arguments.contains(QStringLiteral("logText")))
            line += QStringLiteral("(") + arguments.value(QStringLiteral("logText")).toString() +
                    QStringLiteral(")");
        log << line;
    }

    QCoro::Task<> selectWhiteListServer() override { return op(QStringLiteral("selectWhiteList")); }
    void connect(bool isSwitchToWhiteList) override {
        log << QStringLiteral("connect(%1)").arg(isSwitchToWhiteList);
    }
    void disconnect() override { log << QStringLiteral("disconnect"); }
    void resetShouldSwitchToWhiteListServer() override { log << QStringLiteral("resetSwitch"); }
    void checkRating() override { log << QStringLiteral("checkRating"); }
    void resetRating() override { log << QStringLiteral("resetRating"); }
    void clearUnavailableServerForPopup() override {
        log << QStringLiteral("clearUnavailable");
        serverState.unavailableServerForPopup.reset();
        Q_EMIT serversChanged();
    }
    void clearCheckCanConnectError() override { log << QStringLiteral("clearCanConnectError"); }
    void clearServerError() override { log << QStringLiteral("clearServerError"); }
    void saveConfigResults() override { log << QStringLiteral("saveConfigResults"); }
    QCoro::Task<ConfigModel> getBestConfig() override {
        co_await op(QStringLiteral("bestConfig"));
        co_return ConfigModel{.testName = QStringLiteral("default")};
    }
    void showWhiteListLimitPane() override { log << QStringLiteral("whiteListPane"); }
    void clearNoSubscriptionPopup() override { log << QStringLiteral("clearNoSubscription"); }
    QCoro::Task<bool> isEndSubscriptionPopupShown() override {
        co_await op(QStringLiteral("endShown?"));
        co_return false;
    }
    QCoro::Task<> saveEndSubscriptionPopupShown() override {
        return op(QStringLiteral("saveEndShown"));
    }

    void setVpn(const VpnStateChanges& changes) {
        vpnState = vpnState.copyWith(changes);
        Q_EMIT vpnChanged();
    }
};

ServerModel server(const QString& location, PlanCallbackType type = PlanCallbackType::simple) {
    ServerModel s;
    s.name = location;
    s.location = location;
    s.type = type;
    s.isAvailable = true;
    return s;
}

class HomeScreenFlowTest : public ::testing::Test {
protected:
    std::unique_ptr<HomeScreenFlow> start() {
        return std::make_unique<HomeScreenFlow>(logger, ports, /*autoStart=*/true);
    }
    // The flow over the state set so far, start-up left out.
    std::unique_ptr<HomeScreenFlow> listen() {
        return std::make_unique<HomeScreenFlow>(logger, ports, /*autoStart=*/false);
    }
    QStringList logSince(qsizetype from) const { return ports.log.mid(from); }
    QStringList errors() const { return testsupport::logMessages(logger, QStringLiteral("error")); }

    ScopedManualClock time;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    FakePorts ports;
};

TEST_F(HomeScreenFlowTest, StagesStartTogetherAndEachWaitsForAllOfThePreviousOne) {
    ports.vpnState.status = VpnStatus::connected;
    ports.subscriptionState.isStatusActive = false;
    ports.activeAfterTraffic = true;  // the fresh subscription of stage 2 is active
    ports.subscriptionState.haveDiscount = true;
    ports.subscriptionState.timerTime = 600s;
    ports.held = {QStringLiteral("subscription")};
    auto flow = start();
    runUntilIdle();
    // Stage 1 all started while the first still runs; the servers keep a white-list choice over
    // a live connection.
    EXPECT_EQ(ports.log, (QStringList{"start subscription", "start servers(1)", "end servers(1)",
                                      "start mirror", "end mirror"}));

    ports.held.clear();
    Q_EMIT ports.gate.opened();
    runUntilIdle();
    EXPECT_EQ(logSince(5),
              (QStringList{"end subscription", "start plans", "end plans", "start promocode",
                           "end promocode", "start traffic", "end traffic", "unread",
                           "start permission", "end permission", "start devices", "end devices",
                           "start dns(1)", "end dns(1)", "start startPopups", "end startPopups",
                           "discount 600", "start notifications", "end notifications"}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(HomeScreenFlowTest, TheEndOfTheLoadingGroupsIsLoggedOnceBeforeTheStartPopupsEnd) {
    const QString done = QStringLiteral("screen_home _initialize done");
    const auto doneLines = [&] {
        return testsupport::logMessages(logger, QStringLiteral("info")).count(done);
    };
    ports.held = {QStringLiteral("subscription"), QStringLiteral("startPopups")};
    auto flow = start();
    runUntilIdle();
    EXPECT_EQ(doneLines(), 0);

    Q_EMIT ports.gate.opened();  // the groups end; the start popups are still open
    runUntilIdle();
    ASSERT_TRUE(ports.log.contains("start startPopups"));
    EXPECT_FALSE(ports.log.contains("end startPopups"));
    EXPECT_EQ(doneLines(), 1);
    EXPECT_FALSE(flow->hasFinishedStartUp());

    ports.held.clear();
    Q_EMIT ports.gate.opened();
    runUntilIdle();
    EXPECT_TRUE(flow->hasFinishedStartUp());
    EXPECT_EQ(doneLines(), 1);
}

TEST_F(HomeScreenFlowTest, AFailureEndsOnlyItsOwnBlock) {
    struct Case {
        const char* failing;
        QStringList skipped;
        QStringList ran;
        const char* logText;
    };
    const QList<Case> cases = {
        {"subscription",
         {"start plans", "unread", "start dns(0)"},
         {"end servers(0)", "end mirror", "start startPopups", "discount stop",
          "start notifications"},
         "screen_home _initialize main error: "},
        {"promocode",
         {"unread", "start devices"},
         {"end plans", "end traffic", "end startPopups", "end notifications"},
         "screen_home _initialize main error: "},
        {"devices",
         {},
         {"end permission", "end dns(0)", "end startPopups", "discount stop"},
         "screen_home _initialize main error: "},
        // The start popups report their own failures; one escaping them ends the block.
        {"startPopups",
         {"discount stop", "start notifications"},
         {"end dns(0)"},
         "screen_home _initialize additional error: "},
        {"notifications",
         {},
         {"end startPopups", "discount stop"},
         "screen_home _initializeNotifications error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        ports.log.clear();
        ports.failing = {QString::fromLatin1(c.failing)};
        logger.clearHistory();
        auto flow = start();
        runUntilIdle();
        for (const QString& line : c.skipped)
            EXPECT_FALSE(ports.log.contains(line)) << line.toStdString();
        for (const QString& line : c.ran)
            EXPECT_TRUE(ports.log.contains(line)) << line.toStdString();
        ASSERT_EQ(errors().size(), 1) << errors().join('\n').toStdString();
        EXPECT_TRUE(errors().first().startsWith(QString::fromLatin1(c.logText)))
            << errors().first().toStdString();
        EXPECT_TRUE(errors().first().contains(QString::fromLatin1(c.failing) + " failed"));
    }
}

TEST_F(HomeScreenFlowTest, AConflictingVpnIsNamedBeforeTheStartPopupsWithoutHoldingThem) {
    ports.vpnState.otherActiveVpnApp =
        WindowsApp{QStringLiteral("Other VPN"), QStringLiteral("other.exe"), {}};
    auto flow = start();
    runUntilIdle();
    const qsizetype notice = ports.log.indexOf("show ConflictingSoftwarePopup");
    ASSERT_GE(notice, 0);
    EXPECT_EQ(ports.log.at(notice + 1), "start startPopups");
}

TEST_F(HomeScreenFlowTest, AScreenGoneDuringAStageStartsNothingMore) {
    ports.held = {QStringLiteral("traffic")};
    auto flow = start();
    runUntilIdle();
    ASSERT_TRUE(ports.log.contains("start traffic"));
    flow.reset();
    ports.held.clear();
    Q_EMIT ports.gate.opened();
    runUntilIdle();
    EXPECT_EQ(ports.log.last(), "end traffic");
    EXPECT_TRUE(errors().isEmpty());
}

TEST(HomeScreenFlowRules, ConnectionTransitionsTable) {
    using R = HomeScreenFlow::VpnReaction;
    const VpnState idle;
    const auto with = [&](const VpnStateChanges& changes) { return idle.copyWith(changes); };
    struct Case {
        const char* name;
        VpnState previous;
        VpnState next;
        R expected;
    };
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
        EXPECT_EQ(HomeScreenFlow::vpnReaction(c.previous, c.next), c.expected);
    }
}

TEST(HomeScreenFlowRules, ErrorActionTable) {
    using A = HomeScreenFlow::VpnErrorAction;
    const VpnState idle;
    SubscriptionInfoState overLimit;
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
    const QList<Case> cases = {
        {"server error", {.isServerError = true}, {}, {}, 0, A::serverError},
        {"both errors",
         {.isServerError = true, .isCheckCanConnectError = true},
         {},
         {},
         0,
         A::serverError},
        {"can-connect error", {.isCheckCanConnectError = true}, {}, {}, 0, A::connectionError},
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
        EXPECT_EQ(HomeScreenFlow::vpnErrorAction(idle.copyWith(c.vpn), c.selected, c.subscription,
                                                 c.progress),
                  c.expected);
    }
}

TEST_F(HomeScreenFlowTest, TheWhiteListSwitchSelectsConnectsAndClearsTheFlagAtOnce) {
    auto flow = listen();
    ports.held = {QStringLiteral("selectWhiteList")};
    ports.setVpn({.status = VpnStatus::connecting, .shouldSwitchToWhiteListServer = true});
    runUntilIdle();
    EXPECT_EQ(ports.log, (QStringList{"start selectWhiteList"}));
    Q_EMIT ports.gate.opened();
    runUntilIdle();
    EXPECT_EQ(ports.log, (QStringList{"start selectWhiteList", "end selectWhiteList", "connect(1)",
                                      "resetSwitch"}));
    // No popup and no rating check.
    time.clock.advance(60s);
    EXPECT_EQ(ports.log.size(), 4);
}

TEST_F(HomeScreenFlowTest, TheRatingCheckComesFortySecondsAfterAConnection) {
    auto flow = listen();
    ports.setVpn({.status = VpnStatus::connected});
    time.clock.advance(39s);
    EXPECT_FALSE(ports.log.contains("checkRating"));
    time.clock.advance(1s);
    EXPECT_EQ(ports.log, (QStringList{"checkRating"}));
    // A screen gone before the 40 s are over checks nothing.
    ports.setVpn({.status = VpnStatus::disconnected});
    ports.setVpn({.status = VpnStatus::connected});
    flow.reset();
    time.clock.advance(60s);
    EXPECT_EQ(ports.log.size(), 1);
}

TEST_F(HomeScreenFlowTest, StateFoundWhenAttachingWakesNothing) {
    ports.vpnState = VpnState{}.copyWith({.status = VpnStatus::connected,
                                          .isServerError = true,
                                          .shouldSwitchToWhiteListServer = true});
    ports.serverState.unavailableServerForPopup = server(QStringLiteral("us"));
    ports.subscriptionState.shouldShowNoSubscriptionPopup = true;
    ports.rating = true;
    auto flow = listen();
    Q_EMIT ports.vpnChanged();
    Q_EMIT ports.serversChanged();
    Q_EMIT ports.subscriptionChanged();
    Q_EMIT ports.ratingChanged();
    time.clock.advance(60s);
    runUntilIdle();
    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(", ").toStdString();
}

TEST_F(HomeScreenFlowTest, ErrorReactionsOpenTheirPopups) {
    auto flow = listen();
    // The connection check refused: the error popup with its log tag, the flag cleared, and
    // no rating check.
    ports.setVpn({.isCheckCanConnectError = true});
    runUntilIdle();
    EXPECT_EQ(ports.log,
              (QStringList{"show ErrorWithLogsPopup(CONNECTION ERROR)", "clearCanConnectError"}));
    ports.setVpn({.isCheckCanConnectError = false});

    // The server failed: the check's results kept, the best configuration offered; the flag and
    // the connection go only once that popup is closed.
    ports.log.clear();
    ports.held = {QStringLiteral("popup ServerErrorPopup")};
    ports.setVpn({.isServerError = true});
    runUntilIdle();
    EXPECT_EQ(ports.log, (QStringList{"saveConfigResults", "start bestConfig", "end bestConfig",
                                      "start popup ServerErrorPopup"}));
    Q_EMIT ports.gate.opened();
    runUntilIdle();
    EXPECT_EQ(ports.log.mid(4),
              (QStringList{"end popup ServerErrorPopup", "clearServerError", "disconnect"}));

    // During a configuration check nothing shows.
    ports.log.clear();
    ports.setVpn({.isServerError = false});
    ports.progress = 10;
    ports.setVpn({.isServerError = true});
    time.clock.advance(60s);
    runUntilIdle();
    EXPECT_TRUE(ports.log.isEmpty()) << ports.log.join(", ").toStdString();
}

TEST_F(HomeScreenFlowTest, UnavailableServerPopupOpensOnEveryNewTap) {
    auto flow = listen();
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        ports.log.clear();
        ports.serverState.unavailableServerForPopup =
            server(QStringLiteral("us"), PlanCallbackType::premium);
        Q_EMIT ports.serversChanged();
        runUntilIdle();
        EXPECT_EQ(ports.log, (QStringList{QStringLiteral("start popup ServerExtendedListPopup(%1)")
                                              .arg(int(PlanCallbackType::premium)),
                                          QStringLiteral("end popup ServerExtendedListPopup(%1)")
                                              .arg(int(PlanCallbackType::premium)),
                                          "clearUnavailable"}));
    }
}

TEST_F(HomeScreenFlowTest, RatingAndEndedSubscriptionPopupsFollowTheirFlags) {
    auto flow = listen();
    ports.rating = true;
    Q_EMIT ports.ratingChanged();
    runUntilIdle();
    EXPECT_EQ(ports.log,
              (QStringList{"start popup RatingPopup", "end popup RatingPopup", "resetRating"}));

    // The ended subscription: its popup only when its own rules hold; the flag goes either way.
    // Without a plan the popup would be an empty box: it stays due, its flag untouched.
    struct Case {
        bool active;
        bool demo;
        bool hasPlan;
        QStringList expected;
    };
    const QList<Case> cases = {
        {false,
         false,
         true,
         {"clearNoSubscription", "start endShown?", "end endShown?",
          "start popup EndSubscriptionPopup", "end popup EndSubscriptionPopup",
          "start saveEndShown", "end saveEndShown"}},
        {true, false, true, {"clearNoSubscription"}},
        {false, true, true, {"clearNoSubscription"}},
        {false, false, false, {"clearNoSubscription"}},
    };
    for (const Case& c : cases) {
        ports.log.clear();
        ports.subscriptionState.isStatusActive = c.active;
        ports.subscriptionState.isDemo = c.demo;
        ports.subscriptionState.plan = std::nullopt;
        if (c.hasPlan) ports.subscriptionState.plan = SubscriptionPlanModel{};
        ports.subscriptionState.shouldShowNoSubscriptionPopup = false;
        Q_EMIT ports.subscriptionChanged();
        ports.subscriptionState.shouldShowNoSubscriptionPopup = true;
        Q_EMIT ports.subscriptionChanged();
        runUntilIdle();
        QStringList sorted = ports.log;
        // The flag is cleared right after the popup's step starts.
        sorted.move(sorted.indexOf("clearNoSubscription"), 0);
        EXPECT_EQ(sorted, c.expected);
    }
}

}  // namespace

#include "home_screen_flow_test.moc"

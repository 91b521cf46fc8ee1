// The connect button's presses over the real holders of the whole app (local backend, stand-in
// core, recorded firewall commands), the texts inside the button and the plan row
// beside it.

#include "presentation/screens/home/connect_button_flow.h"
#include "presentation/screens/home/connect_button_texts.h"
#include "presentation/screens/home/subscription_left_rules.h"
#include "presentation/screens/home/subscription_left_texts.h"

#include <gtest/gtest.h>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/process/command_runner.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "log_lines.h"
#include "manual_clock.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "pump_until.h"
#include "recording_command_runner.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// Runs the button over the app's real holders and records how the VPN status moves. A press is
// judged by what it leaves behind: the recorded statuses, stored preferences, holder states and
// log lines.
class ConnectButtonFlowTest : public ::testing::Test {
protected:
    ConnectButtonFlowTest() {
        // The constructor body runs after all members are built, so the recording runner replaces
        // the real one once the app stands and before a test presses anything.
        seams.use<CommandRunner>(runner);
        QObject::connect(&vpn, &CubitBase::stateChanged, [this] {
            // Other state changes signal too, so a status is recorded only when it differs from
            // the last one. The list then holds transitions, not signals.
            if (statuses.isEmpty() || statuses.last() != vpn.state().status)
                statuses << vpn.state().status;
        });
    }

    ConnectButtonFlow::Holders holders() {
        return {vpn, sl.get<NetworkErrorCubit>(), sl.get<ServerCubit>(),
                sl.get<SubscriptionInfoCubit>(), sl.get<SubaccountCubit>()};
    }
    void selectServer() { AppHarness::selectPlainServer(); }
    // An attempt is one entry into "connecting". A refused attempt counts as well, because it
    // passes through that status on its way back.
    qsizetype attempts() const { return statuses.count(VpnStatus::connecting); }
    // The backend paths asked for since the last clearRequests, by their first segment.
    QStringList asked() const {
        QStringList paths;
        for (const auto& request : app.backend.requests())
            paths << request.path.section(u'/', 1, 1);
        return paths;
    }

    // The runner comes first because it has to outlive the guard and the app that use it. The app
    // in turn precedes vpn, whose initializer asks the service locator for the real holder.
    RecordingCommandRunner runner;
    testsupport::SeamGuard seams;
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    VpnCubit& vpn = sl.get<VpnCubit>();
    QList<VpnStatus> statuses;
};

TEST_F(ConnectButtonFlowTest, ConnectPressesWithinTwoSecondsOfTheLastAcceptedOneDoNothing) {
    // Declared before the button, so that the button never sees the real clock.
    ScopedManualClock time;
    ConnectButtonFlow button(holders());
    // No server chosen: every attempt is refused at once, so the status is back to
    // "disconnected" before the next press.
    const auto press = [&] {
        button.press();
        // A failing ASSERT leaves only this lambda, not the test. For a press that is ignored the
        // condition already holds, and the pump returns at once.
        ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
        runUntilIdle();
    };
    press();
    press();
    EXPECT_EQ(attempts(), 1);
    time.clock.advance(1999ms);
    press();
    // Still one attempt at 1999 ms, and a second one at 2000 ms: an ignored press does not push
    // the window forward.
    EXPECT_EQ(attempts(), 1);
    // Exactly two seconds after the accepted press is accepted.
    time.clock.advance(1ms);
    press();
    EXPECT_EQ(attempts(), 2);
}

TEST_F(ConnectButtonFlowTest, APressWhileConnectingOrConnectedCountsUnblocksAndDisconnects) {
    selectServer();
    ConnectButtonFlow button(holders());
    button.press();
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    EXPECT_EQ(attempts(), 1);

    for (const VpnStatus status : {VpnStatus::connected, VpnStatus::connecting}) {
        SCOPED_TRACE(int(status));
        // The first round uses the real connection made above. The second only has the status set
        // to connecting, with no engine connection underneath.
        if (vpn.state().status != status) vpn.seed(vpn.state().copyWith({.status = status}));
        // Blocked on purpose, so that the check for an unblocked state below proves something.
        vpn.setIsTrafficBlocked(true);
        // Taken after the status was set, because setting it to connecting adds an entry that
        // attempts() counts.
        const qsizetype attemptsBefore = attempts();
        const qint64 before = app.preferences.getInt(VpnStorage::kDisconnectCount).value_or(0);
        button.press();
        ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
        runUntilIdle();
        // The engine counts an ended connection itself as well.
        const qint64 byEngine = status == VpnStatus::connected ? 1 : 0;
        // From connected the stored count rises by two, one from the press and one from the
        // engine. From connecting there is no connection to end, so it rises by the press alone.
        EXPECT_EQ(app.preferences.getInt(VpnStorage::kDisconnectCount).value_or(0),
                  before + 1 + byEngine);
        EXPECT_FALSE(vpn.state().isTrafficBlocked);
        EXPECT_EQ(attempts(), attemptsBefore) << "a press while up never connects";
    }
}

// A full disk refuses the disconnect count: the press still ends the connection and lifts the
// block, and the refusal is logged.
TEST_F(ConnectButtonFlowTest, APressWhoseCountCannotBeSavedStillDisconnects) {
    selectServer();
    ConnectButtonFlow button(holders());
    button.press();
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    vpn.setIsTrafficBlocked(true);

    // Writes start failing only once the connection is up, so the failure hits the press that
    // disconnects and not the one that connects.
    app.preferences.failWrites = true;
    button.press();
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
    runUntilIdle();
    EXPECT_FALSE(vpn.state().isTrafficBlocked);
    // The message ends with the error's own text, so only its fixed beginning is given here.
    EXPECT_TRUE(testsupport::logged(sl.get<AppLogger>(),
                                    QStringLiteral("button_connect_vpn _onDisconnect error: ")));
}

TEST_F(ConnectButtonFlowTest, APressAfterANetworkFailureReloadsTheDataAroundAReconnect) {
    selectServer();
    NetworkErrorCubit& network = sl.get<NetworkErrorCubit>();
    network.seed(network.state().copyWith({.shouldUpdateData = true}));
    ConnectButtonFlow button(holders());
    // Lets work that is already queued finish before the watchers attach. Otherwise a late change
    // could be taken for an effect of the press.
    runUntilIdle();
    // Each holder by the first change the press brings to it.
    QStringList changed;
    // The name is captured by copy because the inner lambda outlives this call. Only a holder's
    // first change is noted, so the list gives the order in which the press reached the holders.
    const auto watch = [&](CubitBase& holder, const QString& name) {
        QObject::connect(&holder, &CubitBase::stateChanged, [&changed, name] {
            if (!changed.contains(name)) changed << name;
        });
    };
    watch(sl.get<ServerCubit>(), "servers");
    watch(vpn, "vpn");
    watch(sl.get<SubscriptionInfoCubit>(), "subscription");
    watch(sl.get<SubaccountCubit>(), "devices");
    button.press();
    // The devices are the last step, so the other three have to be in the list by then.
    ASSERT_TRUE(pumpUntil([&] { return changed.contains("devices"); }));
    EXPECT_EQ(changed, (QStringList{"servers", "vpn", "subscription", "devices"}));
    EXPECT_EQ(attempts(), 1);
}

TEST(SubscriptionLeftTexts, RemainingTimeAndDays) {
    // 3661 s is one hour, one minute and one second. A negative value gives zeros, and the hours
    // run on past 24 instead of turning into days.
    const QList<std::pair<qint64, const char*>> times = {{0, "00:00:00"},
                                                         {-5, "00:00:00"},
                                                         {59, "00:00:59"},
                                                         {3661, "01:01:01"},
                                                         {25 * 3600 + 61, "25:01:01"},
                                                         {100 * 3600, "100:00:00"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(SubscriptionLeftTexts::remainingTime(seconds), QString::fromLatin1(text))
            << seconds;
    // The first time minus the second, never below zero: 1000 - 400 leaves 600, while 400 - 1000
    // gives 0 instead of -600.
    EXPECT_EQ(SubscriptionLeftRules::remainingSeconds(1000, 400), 600);
    EXPECT_EQ(SubscriptionLeftRules::remainingSeconds(400, 1000), 0);

    // The numbers sit on the edges of the Russian plural rule: 1 and 21, 2 to 4 and 22, then 5, 0
    // and the teens. 111 shows that the last two digits matter, as it ends in 1 but follows 11.
    const QList<std::tuple<qint64, const char*, const char*>> days = {
        {1, "1 DAY", "1 ДЕНЬ"},     {2, "2 DAYS", "2 ДНЯ"},     {4, "4 DAYS", "4 ДНЯ"},
        {5, "5 DAYS", "5 ДНЕЙ"},    {11, "11 DAYS", "11 ДНЕЙ"}, {12, "12 DAYS", "12 ДНЕЙ"},
        {21, "21 DAYS", "21 ДЕНЬ"}, {22, "22 DAYS", "22 ДНЯ"},  {111, "111 DAYS", "111 ДНЕЙ"},
        {0, "0 DAYS", "0 ДНЕЙ"}};
    for (const auto& [n, en, ru] : days) {
        EXPECT_EQ(SubscriptionLeftTexts::daysText(n, false), QString::fromUtf8(en));
        EXPECT_EQ(SubscriptionLeftTexts::daysText(n, true), QString::fromUtf8(ru));
    }
}

TEST(SubscriptionLeftRules, WhatThePlanRowShows) {
    using R = SubscriptionLeftRules;
    // The two rows with a zero differ in both flags, and the rows with 5 and 1 show that a number
    // of days counts only while the second argument is false.
    EXPECT_EQ(R::leftKind(0, false, false), R::Countdown);
    EXPECT_EQ(R::leftKind(0, true, true), R::Traffic);
    EXPECT_EQ(R::leftKind(5, true, false), R::Nothing);
    EXPECT_EQ(R::leftKind(1, false, true), R::Days);
    EXPECT_EQ(SubscriptionLeftTexts::trafficText("1.5", "10", true), QStringLiteral("1.5/10 ГБ"));
}

TEST(ConnectButtonTexts, TheLabelsShow) {
    using T = ConnectButtonTexts;
    // The label functions take the status as an int, so the enum values are converted once here.
    const int off = int(VpnStatus::disconnected), on = int(VpnStatus::connected),
              busy = int(VpnStatus::connecting);
    // Both the loading flag and the one before it are set, and loading wins. In the next row only
    // the earlier flag is left, and the update label appears.
    EXPECT_EQ(T::actionText(on, true, true, false), "LOADING");
    EXPECT_EQ(T::actionText(on, true, false, true), QStringLiteral("ОБНОВИТЬ"));
    EXPECT_EQ(T::actionText(off, false, false, false), "CONNECT");
    // A running attempt offers the same action as a live connection, since a press ends either of
    // them.
    EXPECT_EQ(T::actionText(busy, false, false, false), "DISCONNECT");
    EXPECT_EQ(T::statusText(busy, false, true), QStringLiteral("ПОДКЛЮЧЕНИЕ"));
    EXPECT_EQ(T::statusText(on, false, false), "PROTECTED");
    EXPECT_EQ(T::statusText(off, false, false), "UNPROTECTED");
    // The flag in the middle blanks the status text even while connected.
    EXPECT_EQ(T::statusText(on, true, false), "");
}

}  // namespace

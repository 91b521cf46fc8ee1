// The app's own reactions to the connection, over the real holders of the whole app (local
// backend, stand-in core, recorded firewall commands).

#include "presentation/bloc/vpn/connection_reactions.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../../../core/config/fake_window_control.h"
#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/services/notification_service.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "pump_until.h"
#include "recording_command_runner.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// Drives the real cubits of a whole app by seeding states into them and checks what a
// ConnectionReactions object does in answer. The fixture owns the app, a recording command runner
// and a fake window; the tests create the reactions themselves, after seeding a starting state,
// since that state is what the first change is measured against. A seeded change then travels
// through the cubit to the reactions, and the result is read back from the session time, the
// toasts, the paused polls or the connection status.
class ConnectionReactionsTest : public ::testing::Test {
protected:
    // The body runs after the members below are initialised, so the app and the cubits already
    // exist when the recording runner takes the CommandRunner seam.
    ConnectionReactionsTest() { seams.use<CommandRunner>(runner); }

    // Filled by position, so the order has to match the members of ConnectionReactions::Holders.
    ConnectionReactions::Holders holders() { return {vpn, subscription, dns, speedtest}; }

    // A real connection through the stand-in core to an available server.
    void connectForReal() {
        AppHarness::selectPlainServer();
        awaitTask(vpn.connect());
        // The finished connect() task is not taken as proof of a connection: the status is awaited
        // separately. ASSERT_TRUE also requires this helper to return void.
        ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    }

    // Members are destroyed in reverse order, so the runner outlives both the seam that refers to
    // it and the app.
    RecordingCommandRunner runner;
    testsupport::SeamGuard seams;
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    // The references are looked up through the service locator, so they must stay declared below
    // `app`, which is initialised first.
    VpnCubit& vpn = sl.get<VpnCubit>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    DnsCubit& dns = sl.get<DnsCubit>();
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    QStringList windowEvents;
    FakeWindowControl window{windowEvents};
};

// Each row seeds a starting state, attaches fresh reactions, seeds the change and then checks the
// blocked flag, the toast and the session time together.
TEST_F(ConnectionReactionsTest, StatusChangesDriveTheSessionTimeTheBlockedFlagAndTheDropNotice) {
    struct Case {
        const char* name;
        VpnStateChanges to;
        bool focused;
        int progress;
        bool unblocked;                   // the traffic-blocked flag was lifted
        bool toast;                       // the connection-lost notification was raised
        std::optional<bool> sessionRuns;  // nullopt: the session time was left alone
    };
    // Four rows end in disconnected, but only the background drop expects a toast. Each of the
    // other three differs from it in one field (focus, speed test progress or the blocked flag),
    // which shows that each one alone holds the notice back.
    const QList<Case> cases = {
        {"connected", {.status = VpnStatus::connected}, false, 0, true, false, true},
        {"connecting", {.status = VpnStatus::connecting}, false, 0, false, false, false},
        {"dropped in the background",
         {.status = VpnStatus::disconnected},
         false,
         0,
         false,
         true,
         false},
        {"dropped while focused",
         {.status = VpnStatus::disconnected},
         true,
         0,
         false,
         false,
         false},
        {"dropped during a speed test",
         {.status = VpnStatus::disconnected},
         false,
         30,
         false,
         false,
         false},
        {"blocked by the kill switch",
         {.status = VpnStatus::disconnected, .isTrafficBlocked = true},
         false,
         0,
         false,
         false,
         false},
        {"a configuration check connects",
         {.status = VpnStatus::connected, .isConnectionCheck = true},
         false,
         0,
         true,
         false,
         std::nullopt},
        {"no status change", {.isServerError = true}, false, 0, false, false, std::nullopt},
    };
    QSignalSpy toasts(&sl.get<ToastNotifier>(), &ToastNotifier::toastRequested);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One spy serves all rows, so toasts of the row before must not be counted here.
        toasts.clear();
        // From the other side of the change.
        VpnStatus from = c.to.status && *c.to.status == VpnStatus::disconnected
                             ? VpnStatus::connected
                             : VpnStatus::disconnected;
        // Starting from connected makes sessionBefore true below, so the row without a status can
        // show that a running session is left alone.
        if (!c.to.status) from = VpnStatus::connected;
        // The cubit lives through all rows; a timer still running from the row before would spoil
        // the starting state.
        awaitTask(vpn.stopSessionTimer());
        // The traffic-blocked flag up where a connection would lift it.
        const bool blockedBefore = c.to.status == VpnStatus::connected;
        vpn.seed(VpnState{}.copyWith({.status = from, .isTrafficBlocked = blockedBefore}));
        // Running where the reaction could stop it or must leave it, stopped where it must start.
        const bool sessionBefore = c.sessionRuns ? !*c.sessionRuns : from == VpnStatus::connected;
        if (sessionBefore) awaitTask(vpn.startSessionTimer(0ms));
        window.focused = c.focused;
        speedtest.seed(speedtest.state().copyWith({.totalProgress = c.progress}));
        // Created after the starting state is seeded and destroyed with the iteration, so it sees
        // only this row's change and no two rows' reactions run together.
        ConnectionReactions reactions(holders(), &window);

        VpnStateChanges to = c.to;
        to.sessionDuration = vpn.state().sessionDuration;  // the timer's, as it stands
        vpn.seed(vpn.state().copyWith(to));
        runUntilIdle();
        // For "connected" the flag starts up and must come down: blockedBefore is true, unblocked
        // is true, so false is expected. For the kill switch row it starts down and must keep the
        // true that the change itself brought.
        EXPECT_EQ(vpn.state().isTrafficBlocked,
                  blockedBefore ? !c.unblocked : c.to.isTrafficBlocked.value_or(false));
        // An assertion rather than an expectation, because first() below needs a non-empty list.
        ASSERT_EQ(toasts.count(), c.toast ? 1 : 0);
        if (c.toast) {
            const auto toast = toasts.first().first().value<Toast>();
            EXPECT_EQ(toast.title, "VPN connection lost");
            EXPECT_EQ(toast.body,
                      "Your secure connection has been interrupted. Your internet traffic is no "
                      "longer encrypted and may be visible to others.");
        }
        // A running session publishes its duration; a stop publishes none.
        EXPECT_EQ(vpn.state().sessionDuration.has_value(), c.sessionRuns.value_or(sessionBefore));
    }
}

// Only a step from known "not exceeded" to "exceeded" counts: unknown to true leaves the
// connection up, while false to true ends it.
TEST_F(ConnectionReactionsTest, TheAllowanceRunningOutDisconnectsOnceOnTheTransition) {
    connectForReal();
    TrafficInfoModel traffic;
    traffic.isLimited = true;
    // Copies the current state and replaces only the traffic information, then lets queued work
    // finish, so a reaction already has had its chance to act when the caller checks.
    const auto setExceeded = [&](bool exceeded) {
        traffic.isLimitExceeded = exceeded;
        SubscriptionInfoState next = subscription.state();
        next.trafficInfo = traffic;
        subscription.seed(next);
        runUntilIdle();
    };
    // No information before: no transition.
    SubscriptionInfoState unknown = subscription.state();
    unknown.trafficInfo.reset();
    subscription.seed(unknown);
    ConnectionReactions reactions(holders(), &window);
    setExceeded(true);
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);
    setExceeded(false);
    setExceeded(true);
    // The real core has to be stopped here, so the end is awaited instead of checked at once.
    EXPECT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
}

TEST_F(ConnectionReactionsTest, TheMinutePollsWaitOnlyWhileHiddenAndDisconnected) {
    vpn.seed(VpnState{}.copyWith({.status = VpnStatus::disconnected}));
    ConnectionReactions reactions(holders(), &window);
    EXPECT_FALSE(subscription.arePollsPaused()) << "shown";

    // Steps build on each other: an empty optional keeps the value set by an earlier step.
    // "dropped while hidden" changes only the status and relies on the window hidden one step
    // before.
    struct Step {
        const char* what;
        std::optional<bool> visible;      // the window shown or hidden, if it changes
        std::optional<VpnStatus> status;  // the connection's new status, if it changes
        bool paused;
    } steps[] = {
        {"hidden to the tray", false, std::nullopt, true},
        {"a connect starts", std::nullopt, VpnStatus::connecting, false},
        {"connected", std::nullopt, VpnStatus::connected, false},
        {"disconnected again", std::nullopt, VpnStatus::disconnected, true},
        {"shown", true, std::nullopt, false},
        {"connected while shown", std::nullopt, VpnStatus::connected, false},
        {"hidden while connected", false, std::nullopt, false},
        {"dropped while hidden", std::nullopt, VpnStatus::disconnected, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.visible) window.setVisible(*step.visible);
        if (step.status) vpn.seed(vpn.state().copyWith({.status = *step.status}));
        // Checked without pumping the event loop, so the pause has to follow the change
        // synchronously.
        EXPECT_EQ(subscription.arePollsPaused(), step.paused);
    }

    // Without a window nobody tells whether it is seen: the polls never wait.
    window.setVisible(true);
    ConnectionReactions windowless(holders(), nullptr);
    EXPECT_FALSE(subscription.arePollsPaused());
}

TEST_F(ConnectionReactionsTest, AnotherDnsWhileConnectedReconnects) {
    const DnsInfoModel google{.title = QStringLiteral("Google"),
                              .type = DnsServerType::popular,
                              .serverList = {QStringLiteral("8.8.8.8")}};
    DnsInfoModel renamed = google;
    renamed.title = QStringLiteral("Same servers");
    const DnsInfoModel cloudflare{.title = QStringLiteral("Cloudflare"),
                                  .type = DnsServerType::popular,
                                  .serverList = {QStringLiteral("1.1.1.1")}};
    const auto choose = [&](std::optional<DnsInfoModel> choice) {
        DnsState next = dns.state();
        next.selectedDns = std::move(choice);
        dns.seed(next);
    };
    connectForReal();
    DnsState none = dns.state();
    // Clearing the choice before the reactions are attached makes the first choose() a first value
    // rather than a change.
    none.selectedDns.reset();
    dns.seed(none);
    ConnectionReactions reactions(holders(), &window);
    QList<VpnStatus> statuses;
    // stateChanged also fires for changes other than the status, so consecutive repeats are left
    // out and the list reads as the sequence of statuses.
    QObject::connect(&vpn, &CubitBase::stateChanged, [&] {
        if (statuses.isEmpty() || statuses.last() != vpn.state().status)
            statuses << vpn.state().status;
    });
    choose(google);  // the first value: nothing to compare with
    choose(renamed);
    runUntilIdle();
    EXPECT_TRUE(statuses.isEmpty());
    choose(cloudflare);
    // Searching the recorded list finds "connecting" even if the connection has already moved past
    // it between two looks.
    EXPECT_TRUE(pumpUntil([&] { return statuses.contains(VpnStatus::connecting); }));
}

}  // namespace

/*
 * Drives RootScreenFlow against the app's real cubits and router, built by AppHarness, and checks
 * the popups, toasts and pages that come out. A test changes cubit state, pumps the event loop
 * until the flow has reacted, then reads the router's stack. The cubits come from the service
 * locator, so a test and the flow it builds share the same state. The flow is created inside each
 * test because what happens before and after its construction matters. The second fixture also
 * replaces the command runner, so that lifting a block can be made to fail.
 */
#include "presentation/screens/root/root_screen_flow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "app_harness.h"
#include "core/utils/async/detached.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/platform_service.h"
#include "manual_clock.h"
#include "../../../core/config/fake_window_control.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "pump_until.h"
#include "recording_command_runner.h"
#include "seam_guard.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// The holders the screen's flow reacts to, as the app's locator has them.
RootScreenFlow::Holders appHolders(AppRouter& router) {
    // The values are matched to Holders by position, so a change in its order has to be repeated
    // here.
    return {sl.get<SubaccountCubit>(),
            sl.get<VpnCubit>(),
            sl.get<GooglePlayPurchaseCubit>(),
            sl.get<PurchaseCubit>(),
            sl.get<SubscriptionInfoCubit>(),
            sl.get<AdaptiveScreenCubit>(),
            router,
            sl.get<LanguageCubit>()};
}

// Members initialise in declaration order: the harness comes first because the router is then
// looked up in the locator, and the constructor body uses that router. The destructor body runs
// before any member is destroyed, so the popup host is detached while the router still exists.
class RootScreenFlowTest : public ::testing::Test {
protected:
    RootScreenFlowTest() {
        router.attachPopupHost();
        router.go(QStringLiteral("/home"));
    }
    ~RootScreenFlowTest() override { router.detachPopupHost(); }

    RootScreenFlow::Holders holders() { return appHolders(router); }

    // The names of the popups on the stack, bottom first.
    QStringList popups() const {
        QStringList names;
        // Pages are skipped: with /home below KillSwitchPopup the result holds one name, so an
        // empty list means no popup rather than an empty stack.
        for (const RouterEntry& entry : router.stack())
            if (entry.isPopup) names << entry.routeName;
        return names;
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    QStringList windowEvents;
    FakeWindowControl window{windowEvents};
};

TEST_F(RootScreenFlowTest, TrafficBlockedOpensTheKillSwitchPopupOncePerRisingEdge) {
    VpnCubit& vpn = sl.get<VpnCubit>();
    vpn.setIsTrafficBlocked(true);  // found when the screen appears: no reaction
    RootScreenFlow listeners(holders(), &window);
    runUntilIdle();
    EXPECT_TRUE(popups().isEmpty());

    // The value is already true, so it has to drop to false before setting it again counts as a
    // rising edge.
    vpn.setIsTrafficBlocked(false);
    vpn.setIsTrafficBlocked(true);
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kKillSwitchPopup}; }));
    // Staying blocked through other changes opens nothing more.
    vpn.setIsServerError(true);
    // Two more state changes arrive here with the block still true; a flow that looked at the
    // value instead of its change would react to them.
    vpn.setIsServerError(false);
    runUntilIdle();
    EXPECT_EQ(popups(), QStringList{PopupNames::kKillSwitchPopup});

    // The block lifted takes the notice away; the next block brings it back.
    vpn.setIsTrafficBlocked(false);
    EXPECT_TRUE(popups().isEmpty());
    vpn.setIsTrafficBlocked(true);
    EXPECT_TRUE(pumpUntil([&] { return popups() == QStringList{"KillSwitchPopup"}; }));
}

// The notice claims a block and offers a reconnect: it goes as soon as the block is lifted (a
// retry lifts it first and may connect), and only it goes. A block lifted while the toast of a
// hidden window is still being shown opens no notice at all.
TEST_F(RootScreenFlowTest, TheKillSwitchNoticeGoesWithTheBlock) {
    VpnCubit& vpn = sl.get<VpnCubit>();
    RootScreenFlow listeners(holders(), &window);
    window.focused = true;
    vpn.setIsTrafficBlocked(true);
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{"KillSwitchPopup"}; }));
    // The task is kept rather than awaited at once, because it ends only when its popup closes;
    // awaiting it here would wait for the pop further down.
    QCoro::Task<QVariant> above =
        PlatformService::openPopup(QStringLiteral("ConnectionErrorPopup"), {}, {});
    ASSERT_EQ(popups(), (QStringList{"KillSwitchPopup", "ConnectionErrorPopup"}));

    vpn.setIsTrafficBlocked(false);
    // Read without pumping, so the notice must go within the setter call itself, even from beneath
    // another popup.
    EXPECT_EQ(popups(), QStringList{"ConnectionErrorPopup"});
    router.pop();
    awaitTask(std::move(above));

    window.focused = false;
    // Both changes happen before the event loop runs again, so the lift overtakes the notice that
    // the first one set going.
    vpn.setIsTrafficBlocked(true);
    vpn.setIsTrafficBlocked(false);
    runUntilIdle();
    EXPECT_TRUE(popups().isEmpty());
}

TEST_F(RootScreenFlowTest, TrafficBlockedToastsOnlyWhileTheWindowHasNoFocus) {
    VpnCubit& vpn = sl.get<VpnCubit>();
    QSignalSpy toasts(&sl.get<ToastNotifier>(), &ToastNotifier::toastRequested);
    RootScreenFlow listeners(holders(), &window);

    window.focused = true;
    vpn.setIsTrafficBlocked(true);
    ASSERT_TRUE(pumpUntil([&] { return popups().size() == 1; }));
    EXPECT_EQ(toasts.count(), 0);

    // The language is changed before the next rising edge so that the toast is built from the
    // Russian texts. The spy has counted nothing so far, so a count of 1 belongs to this second
    // block.
    window.focused = false;
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));  // "ru"
    vpn.setIsTrafficBlocked(false);
    vpn.setIsTrafficBlocked(true);
    ASSERT_TRUE(pumpUntil([&] { return popups().size() == 1 && toasts.count() == 1; }));
    const auto toast = toasts.first().first().value<Toast>();
    EXPECT_EQ(toast.title, "Соединение с VPN разорвано");
    EXPECT_EQ(toast.body, "Ваше защищённое соединение прервано. Ваш интернет-трафик заблокирован.");
}

TEST_F(RootScreenFlowTest, ADeviceAddedShowsItsPopupAndClearsTheFlagFirst) {
    SubaccountCubit& subaccounts = sl.get<SubaccountCubit>();
    RootScreenFlow listeners(holders(), &window);
    subaccounts.setShowNewDeviceAddedPopup(true);
    // Checked before any pumping: the flag is already down when the popup appears, so a later
    // state change cannot find it set and open a second one.
    EXPECT_FALSE(subaccounts.state().showNewDeviceAddedPopup);
    EXPECT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kAuthSuccessPopup}; }));
}

TEST_F(RootScreenFlowTest, EachStoreErrorOpensThePaymentErrorPopupEvenWithTheSameText) {
    GooglePlayPurchaseCubit& store = sl.get<GooglePlayPurchaseCubit>();
    RootScreenFlow listeners(holders(), &window);
    const PurchasedProduct product = SubscriptionPlanModel{};
    // Both rounds fail in the same way. If the error stayed in the state, the second failure could
    // look like no change, which is why it must be empty or absent after each round.
    for (int round = 1; round <= 2; ++round) {
        awaitTask(store.buySubscription(product));  // the desktop has no store: it fails
        ASSERT_TRUE(pumpUntil([&] {
            return popups() == QStringList{PopupNames::kErrorPaymentPopup};
        })) << round;
        EXPECT_EQ(router.stack().last().arguments.value("paymentMethod"), "google");
        EXPECT_FALSE(store.state().purchaseError.has_value() &&
                     !store.state().purchaseError->isEmpty());
        // Empties the popup stack, otherwise the next round's wait would be met at once by this
        // round's popup.
        router.pop();
    }
}

TEST_F(RootScreenFlowTest, APaymentLinkReplacesTheMethodPopupWithTheWebViewAndPollsAfterIt) {
    // Time for the polling moves only through advance(), so the test decides when an interval has
    // passed.
    ScopedManualClock manual;
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    RootScreenFlow listeners(holders(), &window);
    awaitTask(purchase.initializeSubscriptionPlan());
    ASSERT_FALSE(purchase.state().plans.isEmpty());
    awaitTask(purchase.setPurchasedProduct(purchase.state().plans.first().plans.first()));

    // Run detached because the task stays pending while the popup is open. The lambda captures
    // nothing, which matters: the closure is gone after this statement while its coroutine lives
    // on.
    runDetached(
        []() -> QCoro::Task<> {
            co_await PlatformService::openPopup(PopupNames::kSelectPaymentMethodPopup);
        }(),
        QStringLiteral("test popup"));
    ASSERT_TRUE(
        pumpUntil([&] { return popups() == QStringList{PopupNames::kSelectPaymentMethodPopup}; }));

    awaitTask(purchase.getPaymentLink(PaymentService::stripe));
    const std::optional<QString> url = purchase.state().paymentUrl;
    ASSERT_TRUE(url.has_value());
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/webview"; }));
    EXPECT_TRUE(popups().isEmpty());
    EXPECT_EQ(router.stack().last().arguments.value("extra").toString(), *url);

    const QString id = purchase.state().paymentId.value_or(QString());
    // Counts afresh on each call, and only requests for this payment's id.
    const auto statusRequests = [&] {
        return app.backend.requests("GET", "/payment/status/" + id).size();
    };
    // Two full intervals pass, so a timer already running would have sent a request by now.
    manual.clock.advance(PurchaseCubit::kPollInterval * 2);
    runUntilIdle();
    EXPECT_EQ(statusRequests(), 0) << "no poll while the web view is open";

    router.pop();
    // Lets the flow see the web view close and start polling before the clock moves; time advanced
    // earlier would not count towards the new interval. One interval then gives one request.
    runUntilIdle();
    manual.clock.advance(PurchaseCubit::kPollInterval);
    EXPECT_TRUE(pumpUntil([&] { return statusRequests() == 1; }));
}

TEST_F(RootScreenFlowTest, TheTopRowResetsThePanesAndGoesToTheBranchStart) {
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    RootScreenFlow listeners(holders(), &window);
    router.go(QStringLiteral("/settings"));
    router.push(QStringLiteral("/dns"));
    panes.setSettingsWidget(PopupNames::kSupportChatScreen);
    // Taken after the pane is set, so the later comparison shows that the tap itself changed the
    // panes.
    const AdaptiveScreenState before = panes.state();

    // Index 2 is the /settings branch and index 0 is /home. The pushed /dns page is dropped,
    // leaving only the branch's start in the path list.
    listeners.onTap(2);  // the branch already shown goes back to its start
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/settings"});
    EXPECT_NE(panes.state(), before);

    listeners.onTap(0);
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/home"});
}

}  // namespace

// The kill switch could not lift its block: the user is told why, with a way out, also when it
// happened before the frame was shown (the start-up clean-up runs over the splash page).
class LiftFailureNoticeTest : public ::testing::Test {
protected:
    LiftFailureNoticeTest() {
        router.attachPopupHost();
        router.go(QStringLiteral("/home"));
    }
    ~LiftFailureNoticeTest() override { router.detachPopupHost(); }

    RootScreenFlow::Holders holders() { return appHolders(router); }
    // Returns whole entries rather than names, since the test also checks the arguments a popup
    // was opened with.
    QList<RouterEntry> popups() const {
        QList<RouterEntry> found;
        for (const RouterEntry& entry : router.stack())
            if (entry.isPopup) found << entry;
        return found;
    }
    // A lift that fails: IPv6, recorded as turned off by the app, cannot be turned on.
    void failALift() {
        // The file is left empty: its presence alone is the record. A failed ASSERT_TRUE leaves
        // only this helper, not the calling test.
        QFile marker(app.appDir.file(CoreBridge::kIpv6MarkerFileName));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        VpnCubit& vpn = sl.get<VpnCubit>();
        vpn.setIsTrafficBlocked(true);
        awaitTask(vpn.liftBlock());
    }

    // The order of these members matters. The runner must exist before the guard installs it, and
    // the harness is built after that, so it starts with the fake in place. Destruction runs in
    // reverse, so the runner outlives both.
    RecordingCommandRunner runner;
    testsupport::SeamGuard seams;
    // The comma expression exists for its side effect: it makes the use() call run between the
    // construction of the guard and that of the harness. The stored value is simply true.
    bool installed = (seams.use<CommandRunner>(runner), true);
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    QStringList windowEvents;
    FakeWindowControl window{windowEvents};
};

TEST_F(LiftFailureNoticeTest, AFailureBeforeTheFrameAndEveryLaterOneOpenTheNoticeOnceEach) {
    // Only a command with an argument that is exactly "ipv6" gets 1; the others get 0. So the
    // firewall part of the lift succeeds and the IPv6 part fails, which gives rulesStay false and
    // ipv6Off true below.
    runner.answer = [](const QString&, const QStringList& arguments) {
        return CommandResult{
            arguments.contains(QStringLiteral("ipv6")) ? 1 : 0, "Access is denied.", {}};
    };
    failALift();
    runUntilIdle();
    EXPECT_TRUE(popups().isEmpty());

    // The failure is already in the state when the flow is built, so it has to look at the current
    // state as well as later changes.
    RootScreenFlow listeners(holders(), &window);
    ASSERT_TRUE(pumpUntil([&] { return popups().size() == 1; }));
    EXPECT_EQ(popups()[0].routeName, QStringLiteral("KillSwitchLiftPopup"));
    // Said in words: only IPv6 stays off; the firewall's answer is for the log.
    EXPECT_EQ(popups()[0].arguments,
              (QVariantMap{{"kind", "lift"}, {"rulesStay", false}, {"ipv6Off", true}}));
    // Not the protection notice: nothing is protected.
    runUntilIdle();
    EXPECT_EQ(popups().size(), 1);

    // Another failure while it shows is told once it has closed.
    awaitTask(sl.get<VpnCubit>().liftBlock());
    runUntilIdle();
    EXPECT_EQ(popups().size(), 1);
    router.pop();
    // The pop took the first notice away, so a count of 1 can only be the notice held back for the
    // second failure.
    ASSERT_TRUE(pumpUntil([&] { return popups().size() == 1; }));
    EXPECT_EQ(popups()[0].routeName, PopupNames::kKillSwitchLiftPopup);
    router.pop();
    // Two failures, two notices: after the second is closed, nothing may be left waiting to open.
    runUntilIdle();
    EXPECT_TRUE(popups().isEmpty());
}

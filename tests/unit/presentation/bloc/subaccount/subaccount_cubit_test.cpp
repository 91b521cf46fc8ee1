/*
 * Runs the subaccount holder against a local backend and virtual time. It covers listing and
 * deleting devices, the poll by which a device learns that another one added it to an account, and
 * the popup shown after a device is added. Two tests also run a subscription holder, because its
 * status checks and plan decide whether the device stays signed in and which plan the popup shows.
 */
#include "presentation/bloc/subaccount/subaccount_cubit.h"

#include "../promocode/promo_fixture.h"
#include "backend_routes.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/popup_names.h"

using namespace promotest;
using testsupport::awaitTask;
namespace fake = devbackend::fake;

namespace {

class SubaccountCubitTest : public PromoFixture {
protected:
    // Reads the preference store directly, so the tests see what was really saved and not what a
    // holder keeps in memory.
    QString storedAccount() const {
        return prefs.values.value(DeviceInfoStorage::kAccountId).toString();
    }
};

TEST_F(SubaccountCubitTest, UnsignedDeviceListsItselfAndDeletingWithoutIdRemovesThisDevice) {
    awaitTask(subaccountCubit.loadDevices());
    ASSERT_EQ(subaccountCubit.state().status, SubaccountStatus::loaded);
    EXPECT_EQ(subaccountCubit.state().deviceId, subtest::kDevice);
    ASSERT_EQ(subaccountCubit.state().deviceList.size(), 1);
    // Without an account the list is made up locally from the device's own id, with no call to the
    // backend.
    EXPECT_TRUE(backend.requests().isEmpty());

    // Signed in: the account's list; this device leaves it by its own id.
    signIn(fake::kAccountId);
    awaitTask(subaccountCubit.loadDevices());
    ASSERT_EQ(subaccountCubit.state().deviceList.size(), 2);
    // The canned reply accepts the delete but takes nothing off the backend's list, so the reload
    // afterwards still finds 2 devices, as the log check below expects.
    backend.setReply("DELETE", "/subaccount/{mac}", repotest::Reply::json(QJsonObject{}));
    awaitTask(subaccountCubit.deleteDevice());
    // The call named no device, so the path must carry this device's own id.
    ASSERT_EQ(backend.requests("DELETE", "/subaccount/" + subtest::kDevice).size(), 1);
    // One request comes from loadDevices above, the other from the reload that follows the delete.
    EXPECT_EQ(backend.requests("GET", "/subaccount/" + fake::kAccountId).size(), 2);
    EXPECT_TRUE(logged("Удаление завершено"));
    EXPECT_TRUE(logged("Состояние обновлено: 2 устройств осталось"));

    // A failed delete is reported, not thrown.
    backend.reset();
    awaitTask(subaccountCubit.deleteDevice(QStringLiteral("nosuchdevice")));
    EXPECT_EQ(subaccountCubit.state().status, SubaccountStatus::error);
    EXPECT_TRUE(logged("subaccount_cubit deleteDevice error: "));
}

TEST_F(SubaccountCubitTest, ParentPollFindsTheAccountOnceAnotherDeviceAddedThisOne) {
    subaccountCubit.startCheckHasParentTimer();
    subaccountCubit.startCheckHasParentTimer();  // one poll only
    ASSERT_TRUE(subaccountCubit.isParentPollRunning());

    // Moving the virtual clock fires the timer, but the request still needs the event loop, hence
    // the pumping. Exactly one request also proves that the second start added no second timer.
    clock.clock.advance(SubaccountCubit::kParentPollInterval);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return backend.requests("GET", "/parent-info/" + subtest::kDevice).size() == 1; }));
    // A failing check is reported and the poll goes on.
    backend.setReply("GET", "/parent-info/{user}", repotest::Reply::text("down", 500));
    // The second tick meets the 500 reply. The error shows in the status, yet the timer has to
    // keep running, or a short outage would stop the device from ever finding its parent.
    clock.clock.advance(SubaccountCubit::kParentPollInterval);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return logged("subaccount_cubit checkHasParentSubaccount error: "); }));
    EXPECT_EQ(subaccountCubit.state().status, SubaccountStatus::error);
    EXPECT_TRUE(subaccountCubit.isParentPollRunning());
    backend.reset();

    // A signed-in device scans this device's code: the backend now knows the parent.
    awaitTask(subaccountApi.addSubaccount(fake::kAccountId, subtest::kDevice, "TEST_PC"));
    // The next tick finds the parent. The poll then saves the account id and stops itself, as it
    // has nothing left to look for.
    clock.clock.advance(SubaccountCubit::kParentPollInterval);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return subaccountCubit.state().hasJoinedParentAccount; }));
    EXPECT_EQ(storedAccount(), fake::kAccountId);
    EXPECT_FALSE(subaccountCubit.isParentPollRunning());

    // Closing stops a poll that runs.
    subaccountCubit.startCheckHasParentTimer();
    subaccountCubit.close();
    EXPECT_FALSE(subaccountCubit.isParentPollRunning());
}

// A device that joined the account, by a QR code or by signing in, stays signed in through the
// subscription holder's membership checks against the local backend.
TEST_F(SubaccountCubitTest, JoinedDeviceStaysAMemberOfTheAccount) {
    enum class Join { qrCode, emailCode, google };
    for (const Join join : {Join::qrCode, Join::emailCode, Join::google}) {
        SCOPED_TRACE(static_cast<int>(join));
        // Gives each way of joining its own device id, "f00d0_keyedpart" to "f00d2_keyedpart", so
        // a membership left on the backend by one round can't help the next.
        const QString device = QStringLiteral("f00d%1_keyedpart").arg(static_cast<int>(join));
        setDeviceId(device);
        signOut();
        // On the QR path the parent check itself stores the account, so there is no signIn. The
        // other two get the account id back from the backend and sign in with it.
        switch (join) {
            case Join::qrCode:
                awaitTask(subaccountApi.addSubaccount(fake::kAccountId, device, "TEST_PC"));
                EXPECT_EQ(awaitTask(subaccounts.checkHasParentSubaccount()), fake::kAccountId);
                break;
            case Join::emailCode:
                awaitTask(
                    authApi.registerUser(fake::kAccountEmail, device, "TEST PC", std::nullopt));
                signIn(awaitTask(authApi.verifyCode(fake::kAccountEmail, fake::kEmailCode)));
                break;
            case Join::google:
                signIn(awaitTask(authApi.authWithGoogle(device, "TEST PC", fake::kGoogleIdToken)));
                break;
        }
        ASSERT_EQ(storedAccount(), fake::kAccountId);
        serve({.expiresIn = 30 * subtest::kDay}, fake::kAccountId);

        SubscriptionInfoCubit subscription{
            logger, subscriptionRepository, payments, auth, subaccounts, popups};
        awaitTask(subscription.initializeActualSubscriptionInfo(true));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return subscription.isStatusCheckRunning(); }));
        // Drops the requests made while starting up, so the single one awaited below can only come
        // from the status check.
        backend.clearRequests();
        clock.clock.advance(SubscriptionInfoCubit::kStatusCheckInterval);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            return backend.requests("GET", "/subaccount/" + fake::kAccountId).size() == 1;
        }));
        // The answer must not sign the device out.
        EXPECT_FALSE(
            testsupport::pumpUntil([&] { return storedAccount() != fake::kAccountId; }, 300));
        subscription.close();
    }
}

// The popup's plan depends on the subscription held before the refresh. An active paid plan stays
// on show, while a demo or an ended plan gives way to the new one. The ended case changes only the
// status and keeps an expiry ten days ahead, so the status alone marks it as ended.
TEST_F(SubaccountCubitTest, DeviceAddedPopupShowsThePlanByTheSubscriptionBeforeTheRefresh) {
    struct Case {
        const char* what;
        subtest::Record before;
        QString shown;
    } cases[] = {
        {"an active paid plan is shown as it was", {.plan = "premium30days"}, "premium30days"},
        {"a demo shows the refreshed plan", {.plan = "demo"}, "premium365days"},
        {"an ended plan shows the refreshed plan",
         {.status = "expired", .plan = "simple30days"},
         "premium365days"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signIn(fake::kAccountId);
        serve(c.before, fake::kAccountId);
        SubscriptionInfoCubit subscription{
            logger, subscriptionRepository, payments, auth, subaccounts, popups};
        awaitTask(subscription.initializeActualSubscriptionInfo());
        // Swapped in only after the holder has loaded the earlier record, so the holder still has
        // the old plan when the popup call starts its refresh.
        serve({.plan = "premium365days"}, fake::kAccountId);
        PopupHost host;
        backend.clearRequests();

        awaitTask(PlatformService::showDeviceAddedPopup(subscription, subaccountCubit, nullptr));

        // The holder ends up with the new plan in every case, even when the popup shows the old
        // one.
        EXPECT_EQ(subscription.state().plan->callback, "premium365days");
        EXPECT_EQ(subaccountCubit.state().status, SubaccountStatus::loaded);
        const QList<PopupRequest> shown = host.named(PopupNames::kAuthSuccessPopup);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().arguments.value("plan").value<SubscriptionPlanModel>().callback,
                  c.shown);
        EXPECT_FALSE(shown.first().options.value("isDismissible").toBool());
        EXPECT_FALSE(shown.first().options.value("isFullScreen").toBool());
        subscription.close();
    }
}

}  // namespace

// The account views in the real app root over the whole app logic and the local backend: the
// device list of a guest and of a registered account, deleting a device (and a refused
// deletion), the account exit, the personal account panel, the referral explanation and the
// account card.

#include <cstdlib>
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/repositories/subaccount_repository.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;
namespace fake = devbackend::fake;

namespace {

using testsupport::findAllVisible;
using testsupport::findVisible;

// Takes the name by value on purpose. A coroutine's parameters are kept in its frame, while a
// reference could dangle once the caller has returned and the popup is still open.
QCoro::Task<> awaitPopup(QString name) {
    co_await PlatformService::openPopup(std::move(name));
}

// Opens a popup by name without waiting for it, as a view's opener does.
void openPopup(const QString& name) {
    // The popup's task ends only when the popup closes, so awaiting it here would block the test
    // that still has to click in it.
    runDetached(awaitPopup(name), QStringLiteral("test openPopup"));
}

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// Common ground for the tests below: the app's holders, a window with the app root, and helpers
// that place single views in it. Tests change state through the holders or by clicks, then pump
// the event loop until the views have followed.
class AccountViewsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    // The views are placed over the account route by the tests themselves; the panel's own
    // page would cover them, so its named placeholder stands there.
    AccountViewsTest() : ViewDriver(&view) {
        // Has to happen before the root is loaded, so that the real page is never created for the
        // route.
        sl.get<AppRouter>().registerView(QStringLiteral("SubscriptionScreenDesktop"), QUrl());
        view.loadRoot();
    }
    ~AccountViewsTest() override {
        // The placed items go first, while their window and engine still exist.
        for (QQuickItem* item : placed) delete item;
        view.closeRoot();
        // Entries the router dropped are deleted later; they go with their window, not after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked last, so that QML warnings raised during the teardown above fail the test as
        // well as those raised while it ran.
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // A view of the module placed in the app root's window, as a screen would hold it: under
    // the root (its pages draw nothing that takes clicks, its popups stay on top), or over it
    // to be seen.
    QQuickItem* place(const QByteArray& body, QRectF geometry, qreal z = -1) {
        // The component may go out of scope at the end of this function; the object it created
        // lives on without it.
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport VoveZaz\n" + body,
                          QUrl(QStringLiteral("qrc:/test/placed.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (!item) return nullptr;
        // This sets the visual parent only and gives the window no ownership. That is why the item
        // is also kept in placed and deleted by the destructor.
        item->setParentItem(view.contentItem());
        // Siblings stack at 0 by default, so the default of -1 puts the item beneath the app root,
        // and a test that needs it on top passes 1.
        item->setZ(z);
        item->setPosition(geometry.topLeft());
        // Only the width is applied. The height in the geometry is ignored, which is why the tests
        // pass 0 there, and the item keeps the height that its content gives it.
        item->setWidth(geometry.width());
        placed << item;
        return item;
    }

    QString deviceId() { return app.preferences.getString(DeviceInfoStorage::kDeviceId).value(); }

    // This device joins the account and the app reloads what depends on it, as after a sign-in.
    void signIn() {
        // The account id is stored before the reloads, since they read the account the device
        // belongs to. The device is added before the list is loaded, so that it is already among
        // the three expected entries.
        app.preferences.setString(DeviceInfoStorage::kAccountId, fake::kAccountId);
        awaitTask(sl.get<SubaccountRepository>().addSubaccount(deviceId(), "This PC"));
        awaitTask(subscription.initializeActualSubscriptionInfo(true));
        awaitTask(subaccounts.loadDevices());
        // A failed ASSERT leaves only this helper and the calling test goes on, so later failures
        // in the same test may just be consequences of this one.
        ASSERT_TRUE(subscription.state().isRegisteredUser);
        ASSERT_EQ(subaccounts.state().deviceList.size(), 3);
        ASSERT_TRUE(subscription.state().plan.has_value());
    }
    // "used/allowed" for the signed-in account's plan.
    QString count(int used) {
        // With a plan for 5 devices count(3) gives "3/5". It reads the plan without checking, so
        // it may be used only after signIn has confirmed that there is one.
        return QString::number(used) + '/' +
               QString::number(subscription.state().plan->supportedDevices);
    }

    // Comes first because the members below look up the locator while they are being constructed.
    // For the same reason it is destroyed last, after the window whose views use the holders.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    // These three are references to objects that the locator holds, kept for shorter test code;
    // the fixture does not own them.
    AppRouter& router = sl.get<AppRouter>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    SubaccountCubit& subaccounts = sl.get<SubaccountCubit>();
    testsupport::AppRootWindow view;
    // Items that place() created and the destructor has to delete.
    QList<QQuickItem*> placed;
};

// ---------- device list ----------

TEST_F(AccountViewsTest, AGuestCountsOneOfOneAndCannotOpenTheList) {
    awaitTask(subscription.initializeActualSubscriptionInfo());
    awaitTask(subaccounts.loadDevices());
    ASSERT_FALSE(subscription.state().isRegisteredUser);
    router.go("/subscription_desktop");
    place("DevicesInfo { horizontalPadding: 16 }", {0, 120, 380, 0});

    EXPECT_EQ(textOf(find("devicesCount")), "1/1");
    EXPECT_EQ(textOf(find("devicesSubtitle")), "Log in to connect a device");
    EXPECT_EQ(find("devicesArrow"), nullptr);
    click(find("devicesHeader"));
    // That nothing opens cannot be waited for as a condition, so the loop is run until idle to
    // give a wrongly opened list its chance to appear.
    runUntilIdle();
    EXPECT_EQ(find("deviceList"), nullptr);

    // Index 1 is Russian, as the expected texts show. The view is already on screen, so this also
    // checks that its texts follow a language change without being created anew.
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    EXPECT_TRUE(pumpUntil([&] { return textOf(find("devicesTitle")) == "УСТРОЙСТВА"; }));
    EXPECT_EQ(textOf(find("devicesSubtitle")), "Войдите для подключения устройства");
}

// Signs in, opens the collapsed list, and checks its tiles before closing it again by the same
// header.
TEST_F(AccountViewsTest, ARegisteredAccountListsItsDevicesWithThisOneAsCurrent) {
    signIn();
    router.go("/subscription_desktop");
    place("DevicesInfo { horizontalPadding: 16 }", {0, 120, 380, 0});

    EXPECT_EQ(textOf(find("devicesCount")), count(3));
    EXPECT_EQ(find("devicesSubtitle"), nullptr);
    ASSERT_NE(find("devicesArrow"), nullptr);
    // The arrow is there but the list is not: a registered account may open it, yet it does not
    // start open.
    EXPECT_EQ(find("deviceList"), nullptr) << "collapsed at first";
    click(find("devicesHeader"));
    ASSERT_TRUE(pumpUntil([&] { return find("deviceList") != nullptr; }));

    const QList<QQuickItem*> tiles = findAllVisible(view.contentItem(), "deviceTile");
    ASSERT_EQ(tiles.size(), 3);
    QStringList current;
    for (QQuickItem* tile : tiles) {
        const bool isCurrent = findVisible(tile, "currentDeviceLabel") != nullptr;
        // Comparing the two flags for inequality demands exactly one of them per tile. The current
        // device carries the label and no delete button, and every other one has the button and no
        // label.
        EXPECT_NE(isCurrent, findVisible(tile, "deleteDeviceButton") != nullptr);
        if (isCurrent) current << textOf(findVisible(tile, "deviceName"));
    }
    // The account lists this device under its id's part before "_".
    EXPECT_EQ(current, QStringList{"This PC"});
    EXPECT_TRUE(subaccounts.state().deviceId.contains('_'));

    click(find("devicesHeader"));
    EXPECT_TRUE(pumpUntil([&] { return find("deviceList") == nullptr; }));
}

// Returns the first tile with that name, or null when there is none, which the deletion tests use
// to check that a device has gone or stayed.
QQuickItem* tileNamed(QQuickItem* root, const QString& name) {
    for (QQuickItem* tile : findAllVisible(root, "deviceTile"))
        if (textOf(findVisible(tile, "deviceName")) == name) return tile;
    return nullptr;
}

TEST_F(AccountViewsTest, DeletingADeviceWaitsForTheBackendAndThenRunsTheFollowUp) {
    signIn();
    router.go("/subscription_desktop");
    // The snippet adds a followUps counter to the block and raises it from afterDeletionAction, so
    // the test can see when the action ran and how often. Starting expanded saves the click on the
    // header.
    QQuickItem* block = place(
        "DevicesInfo { property int followUps: 0; horizontalPadding: 16; isExpanded: true; "
        "afterDeletionAction: () => followUps++ }",
        {0, 120, 380, 0});

    // The backend holds the deletion: the popup waits with its button busy.
    app.backend.setStall("/subaccount/{mac}");
    click(findVisible(tileNamed(view.contentItem(), "Home PC"), "deleteDeviceButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeleteConfirmationPopup) != nullptr; }));
    EXPECT_EQ(textOf(find("popupHeaderTitle")), "Delete Home PC");
    click(find("confirmDeleteButton"));
    // One stalled request means that the deletion has reached the backend and is held there, so
    // the checks that follow see the state in the middle of the call.
    ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() == 1; }));
    EXPECT_TRUE(find("confirmDeleteButton")->property("isLoading").toBool());
    // Gives the popup every chance to close too early. It must stay, and the follow-up must not
    // run, as long as no answer has come.
    runUntilIdle();
    EXPECT_NE(popup(PopupNames::kDeleteConfirmationPopup), nullptr);
    EXPECT_EQ(block->property("followUps").toInt(), 0);

    // Releases the held reply. The popup's closing, the follow-up and the new count are then each
    // waited for, as they need not arrive in the same pass of the loop.
    app.backend.setStall("/subaccount/{mac}", false);
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeleteConfirmationPopup) == nullptr; }));
    EXPECT_TRUE(pumpUntil([&] { return block->property("followUps").toInt() == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return textOf(find("devicesCount")) == count(2); }));
    // The count has fallen from 3 to 2 by now; this makes sure that the tile which went is the one
    // that was chosen.
    EXPECT_EQ(tileNamed(view.contentItem(), "Home PC"), nullptr);
}

TEST_F(AccountViewsTest, ARefusedDeletionKeepsTheDeviceAndShowsWhy) {
    signIn();
    router.go("/subscription_desktop");
    QQuickItem* block = place(
        "DevicesInfo { property int followUps: 0; horizontalPadding: 16; isExpanded: true; "
        "afterDeletionAction: () => followUps++ }",
        {0, 120, 380, 0});

    // Overrides only the DELETE on this path. The list can still be loaded, so a device missing
    // from it later could not be blamed on the failed reply.
    app.backend.setReply("DELETE", "/subaccount/{mac}",
                         devbackend::Reply::json(QJsonObject{{"detail", "Device is busy"}}, 500));
    click(findVisible(tileNamed(view.contentItem(), "Office laptop"), "deleteDeviceButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeleteConfirmationPopup) != nullptr; }));
    click(find("confirmDeleteButton"));
    ASSERT_TRUE(pumpUntil([&] { return find("deleteError") != nullptr; }));
    // Checked apart from the next line, because two empty strings would be equal and a missing
    // message would pass unnoticed.
    EXPECT_FALSE(textOf(find("errorTextLabel")).isEmpty());
    EXPECT_EQ(textOf(find("errorTextLabel")), subaccounts.state().errorMessage);
    EXPECT_NE(popup(PopupNames::kDeleteConfirmationPopup), nullptr);
    // The busy state has to end with the failure, or the user could not press the button again.
    EXPECT_FALSE(find("confirmDeleteButton")->property("isLoading").toBool());
    EXPECT_EQ(block->property("followUps").toInt(), 0);
    EXPECT_NE(tileNamed(view.contentItem(), "Office laptop"), nullptr);
    // Nothing was removed on the screen ahead of the backend's answer: the tile and the count are
    // as before.
    EXPECT_EQ(textOf(find("devicesCount")), count(3));

    // Cancel closes it and leaves the device.
    click(find("cancelDeleteButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeleteConfirmationPopup) == nullptr; }));
    EXPECT_EQ(block->property("followUps").toInt(), 0);
    EXPECT_EQ(subaccounts.state().deviceList.size(), 3);
}

// ---------- account exit ----------

TEST_F(AccountViewsTest, AccountExitRunsItsStepsInOrderAndEndsAtHomeWithNothingOpen) {
    signIn();
    router.go("/subscription_desktop");
    sl.get<AdaptiveScreenCubit>().setSubscriptionWidget(PopupNames::kPersonalAccountPopup);
    ASSERT_TRUE(pumpUntil([&] { return find("accountExitButton") != nullptr; }));
    // Gives the exit one more page to clear, so that merely closing the popup would not be enough
    // to end up at home.
    router.push("/promocode");
    openPopup(PopupNames::kAccountExitPopup);
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAccountExitPopup) != nullptr; }));
    EXPECT_EQ(textOf(find("popupHeaderTitle")), "Account exit");

    // What the account held when the device left it, and what came after.
    QStringList calls;
    // Starts as false, so an exit that sends no DELETE at all fails this check too.
    bool accountForgottenFirst = false;
    // Notes each request with its method and path in the order of arrival. Connected after signIn,
    // so the requests made while signing in are not in the list.
    QObject::connect(&app.backend, &devbackend::DevBackend::requestReceived,
                     [&](const QString& method, const QString& path) {
                         // The stored account id is looked up at the moment the DELETE arrives. A
                         // check after the exit could tell that the id is gone, but not that it
                         // went before the request.
                         if (method == "DELETE")
                             accountForgottenFirst =
                                 !app.preferences.containsKey(DeviceInfoStorage::kAccountId);
                         calls << method + ' ' + path;
                     });
    app.backend.setStall("/subaccount/{mac}");
    click(find("confirmExitButton"));
    // From here the exit is halfway: the removal has been sent and its reply is held back, which
    // leaves time for the extra clicks.
    ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() == 1; }));
    // A second press of either button, or a click outside, changes nothing while the exit runs.
    click(find("confirmExitButton"));
    click(find("cancelExitButton"));
    clickAt(QPoint(8, 100));  // on the dimmed page, below the title bar
    runUntilIdle();
    EXPECT_NE(popup(PopupNames::kAccountExitPopup), nullptr);
    // Still one held request, so the second press did not start the exit again. The count of
    // DELETE entries further down confirms it for the whole run.
    EXPECT_EQ(app.backend.stalledCount(), 1);

    app.backend.setStall("/subaccount/{mac}", false);
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/home"; }));
    // One entry that is no popup: the promo code page, the subscription page and the popup were
    // all dropped, not just covered by the home page.
    EXPECT_EQ(router.stack().size(), 1);
    EXPECT_FALSE(router.stack().first().isPopup);
    EXPECT_TRUE(accountForgottenFirst);

    const qsizetype removal = calls.indexOf("DELETE /subaccount/" + deviceId());
    // indexOf gives -1 when the removal is missing. The test stops here in that case, because the
    // search below would then begin at 0 and count requests made at any time.
    ASSERT_GE(removal, 0) << calls.join('\n').toStdString();
    EXPECT_EQ(calls.count("DELETE /subaccount/" + deviceId()), 1);
    // The reloads come after the removal, for the device alone.
    const auto after = [&](const QString& prefix) {
        // Looks only behind the removal: if it is entry 4, the search starts at 5. An equal
        // request made earlier therefore does not pass for a reload.
        for (qsizetype i = removal + 1; i < calls.size(); ++i)
            if (calls[i].startsWith(prefix)) return true;
        return false;
    };
    EXPECT_TRUE(after("GET /subscription/" + deviceId())) << calls.join('\n').toStdString();
    EXPECT_FALSE(subscription.state().isRegisteredUser);
    // Without an account the device's own id takes its place, which is also why the reload above
    // asks for the subscription under that id.
    EXPECT_EQ(subscription.state().accountId, deviceId());
    EXPECT_EQ(subaccounts.state().deviceList.size(), 1);
}

// Covers a user who moves on while the removal is still waiting for its reply. The exit has to
// finish its work on the data, but may no longer send the user home.
TEST_F(AccountViewsTest, AnExitPopupClosedMeanwhileLeavesTheNavigationAlone) {
    signIn();
    router.go("/subscription_desktop");
    openPopup(PopupNames::kAccountExitPopup);
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAccountExitPopup) != nullptr; }));
    app.backend.setStall("/subaccount/{mac}");
    click(find("confirmExitButton"));
    ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() == 1; }));
    // Closes the exit popup from outside while its request is held, and the next line moves to
    // another page, so a late jump to "/home" would be visible.
    router.pop();
    router.push("/promocode");
    app.backend.setStall("/subaccount/{mac}", false);

    // The reloads still run: the device ends up without the account, where the user is.
    EXPECT_TRUE(pumpUntil([&] { return !subscription.state().isRegisteredUser; }));
    // The account can be gone before the exit has run its last step, so the loop is drained first
    // and only then is the location compared.
    runUntilIdle();
    EXPECT_EQ(router.currentLocation(), "/promocode");
    // The subscription page and the promo code page; a stack of this size means that nothing was
    // popped or added after the reply.
    EXPECT_EQ(router.stack().size(), 2);
}

// ---------- personal account panel ----------

TEST_F(AccountViewsTest, PersonalAccountShowsTheAddressAndASwitchThatIsOnAgainWhenReopened) {
    signIn();
    router.go("/subscription_desktop");
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    // Opens the panel as a pane of the subscription screen. No route is pushed, so closing it
    // changes the pane and not the router's stack.
    panes.setSubscriptionWidget(PopupNames::kPersonalAccountPopup);
    ASSERT_TRUE(pumpUntil([&] { return find("personalAccountEmail") != nullptr; }));
    EXPECT_EQ(textOf(find("personalAccountEmail")), fake::kAccountEmail);

    QQuickItem* toggle = find("emailDistributionSwitch");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->property("checked").toBool());
    click(toggle);
    // The item is watched through the pointer taken before the click, which holds as long as the
    // panel stays open; after reopening it has to be looked up again.
    EXPECT_TRUE(pumpUntil([&] { return !toggle->property("checked").toBool(); }));

    click(find("screenHeaderClose"));
    ASSERT_TRUE(pumpUntil([&] { return find("personalAccountPopup") == nullptr; }));
    // Closing does not leave the pane empty: the default block takes the place of the panel.
    EXPECT_EQ(panes.state().subscriptionScreenWidget->view, AdaptiveScreenCubit::kAboutUsBlock);
    panes.setSubscriptionWidget(PopupNames::kPersonalAccountPopup);
    ASSERT_TRUE(pumpUntil([&] { return find("emailDistributionSwitch") != nullptr; }));
    // It was switched off just before the panel was closed, so being on again shows that the panel
    // starts afresh and does not remember the choice.
    EXPECT_TRUE(find("emailDistributionSwitch")->property("checked").toBool());

    click(find("accountExitButton"));
    EXPECT_TRUE(pumpUntil([&] { return popup(PopupNames::kAccountExitPopup) != nullptr; }));
    // Cancelling closes the popup and sends nothing, so the account must still be signed in
    // afterwards.
    click(find("cancelExitButton"));
    EXPECT_TRUE(pumpUntil([&] { return popup(PopupNames::kAccountExitPopup) == nullptr; }));
    EXPECT_TRUE(subscription.state().isRegisteredUser);
}

// ---------- referral explanation ----------

TEST_F(AccountViewsTest, ReferralInPaneSharesWithoutClosingAndItsCloseIconPutsTheDefaultBack) {
    // No sign-in here: a guest has a referral code as well, and it is read from the state so that
    // the test does not depend on a fixed number.
    awaitTask(subscription.initializeActualSubscriptionInfo());
    const QString code = QString::number(subscription.state().referralId.value());
    router.go("/subscription_desktop");
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    panes.setSubscriptionWidget(PopupNames::kReferralInfo);
    ASSERT_TRUE(pumpUntil([&] { return find("referralCodeButton") != nullptr; }));
    EXPECT_EQ(find("referralCodeButton")->property("text").toString(), code);
    EXPECT_EQ(textOf(findVisible(find("referralStep3"), "stepText")),
              "For each friend who purchases a subscription, you and your friend will receive "
              "14 free days");

    click(find("referralCodeButton"));
    ASSERT_TRUE(
        pumpUntil([&] { return popup(PopupNames::kDesktopSelectShareSourcePopup) != nullptr; }));
    // In the pane the explanation stays on the screen under the share choice, unlike the popup
    // form in the next test, which closes first.
    EXPECT_NE(find("referralInfo"), nullptr);
    // The share popup is the last entry of the stack and gets its message as a route argument. The
    // line break after the code is part of the search, so a longer number that merely begins with
    // the code would not match.
    EXPECT_TRUE(router.stack()
                    .last()
                    .arguments.value("customText")
                    .toString()
                    .contains("Here\u2019s my promo code: " + code + "\n"));
    router.pop();

    click(find("screenHeaderClose"));
    // The close icon swaps the pane back to its default block and leaves the screen itself open.
    EXPECT_TRUE(pumpUntil([&] {
        return panes.state().subscriptionScreenWidget->view == AdaptiveScreenCubit::kAboutUsBlock;
    }));
}

TEST_F(AccountViewsTest, ReferralAsAPopupClosesBeforeTheShareChoiceOpens) {
    // The same explanation opened as a popup over the home page, this time in Russian, so that the
    // language of the shared text is checked as well.
    awaitTask(subscription.initializeActualSubscriptionInfo());
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    router.go("/home");
    openPopup(PopupNames::kReferralInfo);
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kReferralInfo) != nullptr; }));
    EXPECT_EQ(textOf(findVisible(find("referralStep3"), "stepText")),
              "За каждого друга, который купит подписку вы и ваш друг получите +14 бесплатных "
              "дней");

    click(find("referralCodeButton"));
    ASSERT_TRUE(
        pumpUntil([&] { return popup(PopupNames::kDesktopSelectShareSourcePopup) != nullptr; }));
    // The share choice must replace the explanation and not lie on top of it. Two entries remain,
    // the home page and the share popup, so closing the choice leads straight home.
    EXPECT_EQ(popup(PopupNames::kReferralInfo), nullptr);
    EXPECT_EQ(router.stack().size(), 2);
    EXPECT_TRUE(router.stack()
                    .last()
                    .arguments.value("customText")
                    .toString()
                    .startsWith("Привет! \n\nВот мой промокод: "));
    router.pop();

    // Opened a second time because the first one closed itself when the code was pressed; now the
    // close icon is tried.
    openPopup(PopupNames::kReferralInfo);
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kReferralInfo) != nullptr; }));
    click(find("screenHeaderClose"));
    EXPECT_TRUE(pumpUntil([&] { return popup(PopupNames::kReferralInfo) == nullptr; }));
    EXPECT_EQ(router.currentLocation(), "/home");
}

// ---------- account card ----------

TEST_F(AccountViewsTest, TheCardSumsUpTheAccountAndLeadsToSignInOrThePanel) {
    awaitTask(subscription.initializeActualSubscriptionInfo());
    router.go("/subscription_desktop");
    SubscriptionPlanModel plan;
    plan.callback = QStringLiteral("premium365days");
    plan.name = {{"en", "Premium year"}, {"ru", "Премиум год"}};
    // Puts a known account straight into the state: a guest on a trial with one day left. Only the
    // members named here change and the rest stays as loaded from the backend, so the texts below
    // do not depend on the backend's own dates.
    subscription.seed(subscription.state().copyWith({.isRegisteredUser = false,
                                                     .plan = plan,
                                                     .daysRemaining = 1,
                                                     .expirationDate = QStringLiteral("01.02.2026"),
                                                     .isDemo = true,
                                                     .isFreePlan = false}));
    QQuickItem* card = place("AccountCard {}", {24, 110, 360, 0});
    ASSERT_NE(card, nullptr);

    // The card shows only "PREMIUM" as the plan's name, while the plan itself is called "Premium
    // year"; a trial's second line holds the remaining days.
    EXPECT_EQ(textOf(findVisible(find("subscriptionStatus"), "planNameText")), "PREMIUM");
    EXPECT_EQ(textOf(find("subscriptionStatusValue")), "1 DAY");
    EXPECT_EQ(textOf(find("subscriptionChangeDate")), "expires 01.02.2026");
    EXPECT_EQ(textOf(findVisible(card, "buttonLabel")), "SUBSCRIBE");
    EXPECT_EQ(textOf(findVisible(card, "redirectTitle")), "Already have a subscription?");
    // Without a white-list allowance its block and its line are left out.
    EXPECT_EQ(find("whiteListTrafficData"), nullptr);
    EXPECT_EQ(findAllVisible(card, "accountCardSeparator").size(), 2);
    // Kept for the comparison below, where the card has to grow by the added block.
    const qreal heightWithout = card->height();

    TrafficInfoModel whiteList;
    whiteList.trafficLimit = QStringLiteral("50");
    whiteList.usedTraffic = QStringLiteral("37.5");
    whiteList.isLimited = true;
    subscription.seed(subscription.state().copyWith({.whiteListTrafficInfo = whiteList}));
    // Once the block is in, its separator comes with it, so the count goes from 2 to 3.
    ASSERT_TRUE(pumpUntil([&] { return find("whiteListTrafficData") != nullptr; }));
    EXPECT_EQ(findAllVisible(card, "accountCardSeparator").size(), 3);
    // The block can exist before the layout has given it its place, so the height is compared only
    // after things have settled.
    settle();
    EXPECT_GT(card->height(), heightWithout);

    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    EXPECT_TRUE(pumpUntil([&] { return textOf(find("subscriptionStatusValue")) == "1 ДЕНЬ"; }));
    EXPECT_EQ(textOf(find("subscriptionChangeDate")), "истекает 01.02.2026");
    EXPECT_EQ(textOf(findVisible(find("subscriptionStatus"), "planNameText")), "ПРЕМИУМ");

    // A guest goes to the sign-in screen in its plain mode.
    click(find("authRedirect"));
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/auth"; }));
    EXPECT_EQ(sl.get<AuthCubit>().state().screenMode, AuthScreenMode::base);
    // Returns to the card, which stayed in place under the sign-in screen, so the next click meets
    // the same item with the new state.
    router.pop();

    // A registered user opens the personal account panel beside the card.
    subscription.seed(subscription.state().copyWith(
        {.isRegisteredUser = true, .emailAddress = QString(fake::kAccountEmail)}));
    // The address on the card shows that it has taken over the registered state. Clicking earlier
    // could still follow the guest's path to the sign-in screen.
    ASSERT_TRUE(pumpUntil(
        [&] { return textOf(findVisible(card, "redirectSubtitle")) == fake::kAccountEmail; }));
    click(find("authRedirect"));
    EXPECT_TRUE(pumpUntil([&] {
        const auto pane = sl.get<AdaptiveScreenCubit>().state().subscriptionScreenWidget;
        // The pane can be empty, so it is tested before its view is read; an unguarded access
        // would break the polling on the first pass.
        return pane && pane->view == PopupNames::kPersonalAccountPopup;
    }));
    // The panel opens beside the card as a pane, so unlike the guest's click this one leaves the
    // route unchanged.
    EXPECT_EQ(router.currentLocation(), "/subscription_desktop");
}

// The white-list traffic bar's track stands out from the card (dark grey in either theme).
TEST_F(AccountViewsTest, TheWhiteListTrackShowsOnTheCardInEitherTheme) {
    signIn();
    TrafficInfoModel whiteList;
    whiteList.trafficLimit = QStringLiteral("50");
    whiteList.usedTraffic = QStringLiteral("10");
    whiteList.isLimited = true;
    subscription.seed(subscription.state().copyWith({.whiteListTrafficInfo = whiteList}));
    router.go("/subscription_desktop");
    // Placed with z 1, above the app root, so that the card is actually seen.
    QQuickItem* card = place("AccountCard {}", {24, 110, 360, 0}, 1);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return findVisible(card, "trafficTrack") != nullptr; }));
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme);
        // The card stays and only the theme changes, so colours that were read once and kept would
        // fail in the second pass.
        awaitTask(sl.get<ThemeCubit>().selectThemeAt(theme));
        settle();
        const QColor track = findVisible(card, "trafficTrack")->property("color").value<QColor>();
        const QColor box = find("accountCardBox")->property("color").value<QColor>();
        // Lightness runs from 0 to 255 and the difference is taken without its sign, so the track
        // may be darker or lighter than the card. For example, 80 on 255 differs by 175 and
        // passes, while 80 on 30 differs by 50 and fails.
        EXPECT_GT(std::abs(track.lightness() - box.lightness()), 96)
            << track.name().toStdString() << " on " << box.name().toStdString();
    }
}

// The card draws in both themes and languages with nothing past its right edge (the screenshot
// tool's account sheets show it).
TEST_F(AccountViewsTest, TheCardDrawsInEveryThemeAndLanguage) {
    signIn();
    router.go("/subscription_desktop");
    QQuickItem* card = place("AccountCard {}", {24, 110, 360, 0}, 1);
    ASSERT_NE(card, nullptr);
    // Opens the device list so that the device tiles and their texts are part of the check too.
    click(find("devicesHeader"));
    ASSERT_TRUE(pumpUntil([&] { return find("deviceList") != nullptr; }));
    // Two themes and two languages make four passes over the same card. The language matters for
    // the width, since the Russian texts can be longer.
    for (int theme : {0, 1}) {
        awaitTask(sl.get<ThemeCubit>().selectThemeAt(theme));
        for (int language : {0, 1}) {
            awaitTask(sl.get<LanguageCubit>().setLanguage(language));
            // A new language changes the widths of the texts, so they are measured only after the
            // layout has come to rest.
            settle();
            // Grabbing the window forces a real render of the scene; a null image would mean that
            // nothing could be drawn.
            const QImage image = view.grabWindow();
            EXPECT_FALSE(image.isNull());
            // Nothing of the card runs past its own right edge.
            for (QQuickItem* text : findAllVisible(card, "textAppLabel")) {
                // Each text measures itself in its own coordinates, so its box is mapped into
                // those of the card first. The half pixel allows for fractional text widths: in a
                // card 360 wide a right edge of 360.4 passes and 361 fails.
                const QRectF box = text->mapRectToItem(card, text->boundingRect());
                EXPECT_LE(box.right(), card->width() + 0.5) << textOf(text).toStdString();
            }
        }
    }
}

}  // namespace

// The sign-in views in the real app root over the whole app logic and the local backend: the
// device-limit popups (a refused sign-in, the device list, a removal that frees a place), the QR
// sign-in body with its parent poll, and the scan page adding another device.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "home_start_up.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/repositories/subaccount_repository.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/common_widgets/images/qr_code_item.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/scan_qr/scan_qr_flow.h"
#include "presentation/theme/tinted_image_provider.h"
#include "manual_clock.h"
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

QString textOf(QQuickItem* item) {
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// The name is taken by value so that it lives in the coroutine's own frame. The caller runs this
// detached, and a reference could outlive the string it points to.
QCoro::Task<> awaitPopup(QString name) {
    co_await PlatformService::openPopup(std::move(name));
}

// The fixture runs the app logic, the local backend and the root window together. Its members are
// built in declaration order and the ViewDriver base before them, so the base is handed the
// address of a view that does not exist yet. The window is loaded in the constructor body, when
// the cubits and the request log are ready.
class SignInViewsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    SignInViewsTest() : ViewDriver(&view) { view.loadRoot(QSize(800, 700)); }
    ~SignInViewsTest() override {
        // The placed views go before the root closes, since they hang under the window's content
        // item and were made by its engine. The warnings are read last, so that those raised while
        // closing count too.
        for (QQuickItem* item : placed) delete item;
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Lets the scan page's camera show `count` more frames.
    void waitForFrames(int count) {
        // A failing ASSERT in a helper leaves the helper alone, not the test that called it, so
        // the test goes on after it.
        QQuickItem* page = find("scanQrScreen");
        ASSERT_NE(page, nullptr);
        auto* flow = page->findChild<ScanQrFlow*>();
        ASSERT_NE(flow, nullptr);
        // The spy starts empty here, so frames shown before the call do not count:
        // waitForFrames(2) means two new ones.
        QSignalSpy frames(flow, &ScanQrFlow::frameChanged);
        EXPECT_TRUE(pumpUntil([&] { return frames.size() >= count; }));
    }
    // A view of the module placed under the app root, as the sign-in screen would hold it.
    QQuickItem* place(const QByteArray& body) {
        QQmlComponent component(view.engine());
        // The body is compiled from memory. The URL names it in error messages and is the base for
        // relative paths inside it.
        component.setData("import QtQuick\nimport VoveZaz\n" + body,
                          QUrl(QStringLiteral("qrc:/test/placed.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (!item) return nullptr;
        // This sets the visual parent, not the QObject owner. The item still belongs to the
        // fixture, which keeps it in `placed` and deletes it in the destructor.
        item->setParentItem(view.contentItem());
        // Below its siblings at the default z of 0, so that the app's own pages and popups are
        // drawn over it and take the clicks. A test that has to click the placed view raises it
        // again.
        item->setZ(-1);
        item->setPosition({0, 100});
        item->setWidth(600);
        placed << item;
        return item;
    }
    // Entries have the form "METHOD path", so a prefix names both, as in "POST /subaccount/add". A
    // longer path with the same start is counted as well.
    int requestsTo(const QString& prefix) const {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&](const QString& r) { return r.startsWith(prefix); }));
    }
    // The name is looked up inside each tile, because the tiles share their object names. Without
    // a match the result is null, which the removal test uses to show that a device is gone.
    QQuickItem* tileNamed(const QString& name) {
        for (QQuickItem* tile : findAllVisible(view.contentItem(), "deviceTile"))
            if (textOf(findVisible(tile, "deviceName")) == name) return tile;
        return nullptr;
    }
    QString deviceId() { return app.preferences.getString(DeviceInfoStorage::kDeviceId).value(); }

    // This device is in the account, which then fills up to its device limit.
    void signInToAFullAccount() {
        // The account id is stored before any device is added, so that the additions below go to
        // this account.
        app.preferences.setString(DeviceInfoStorage::kAccountId, fake::kAccountId);
        SubaccountRepository& repository = sl.get<SubaccountRepository>();
        awaitTask(repository.addSubaccount(deviceId(), "This PC"));
        // Starting at 3 adds kDeviceLimit - 3 devices, which makes kDeviceLimit - 2 together with
        // this PC. The remaining two, "Home PC" among them, must already be in the backend's
        // account, and the size check at the end fails if that ever changes.
        for (int i = 3; i < fake::kDeviceLimit; ++i)
            awaitTask(repository.addSubaccount(QStringLiteral("extra%1_ab").arg(i),
                                               QStringLiteral("Extra %1").arg(i)));
        // Both states are loaded after the account is filled, otherwise they would show it with
        // fewer devices.
        awaitTask(subscription.initializeActualSubscriptionInfo(true));
        awaitTask(subaccounts.loadDevices());
        ASSERT_TRUE(subscription.state().isRegisteredUser);
        ASSERT_EQ(subaccounts.state().deviceList.size(), fake::kDeviceLimit);
    }
    // What the sign-in screen does on the refusal.
    void openDeviceLimitPopup() {
        auth.setAuthStatus(AuthStatusEnum::AuthStatus::initial);
        // Run detached and then polled for, so that the test can go on and press buttons while the
        // popup is open.
        runDetached(awaitPopup(PopupNames::kDeviceLimitExceededPopup), QStringLiteral("test"));
        ASSERT_TRUE(
            pumpUntil([&] { return popup(PopupNames::kDeviceLimitExceededPopup) != nullptr; }));
    }
    // The limit comes from the loaded plan, so the subscription must have been loaded before:
    // there is no check for a missing plan. With a plan for 5 devices, countText(4) gives "4 of 5
    // devices are connected". The wording is the English one.
    QString countText(int used) {
        return QStringLiteral("%1 of %2 devices are connected")
            .arg(used)
            .arg(subscription.state().plan->supportedDevices);
    }

    // The harness stays the first member, because the references below are taken from the service
    // locator while the fixture is being built. It is also the last to be destroyed, after the
    // view that shows its state.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    AuthCubit& auth = sl.get<AuthCubit>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    SubaccountCubit& subaccounts = sl.get<SubaccountCubit>();
    QStringList requests;
    testsupport::AppRootWindow view;
    QList<QQuickItem*> placed;
    // Connected after `requests` is built, since the handler writes to it. The root is loaded
    // later, in the constructor body, so requests caused by loading it are in the log too.
    QMetaObject::Connection watch = QObject::connect(
        &app.backend, &devbackend::DevBackend::requestReceived,
        [this](const QString& method, const QString& path) { requests << method + ' ' + path; });
};

TEST_F(SignInViewsTest, ARefusedSignInListsTheDevicesAndARemovalFreesAPlace) {
    signInToAFullAccount();
    router.go("/auth");
    // The sign-in screen itself answers the refusal: back to the method choice, the popup open.
    awaitTask(auth.getCaptchaData());
    // The captcha step comes before the registration: first its data is fetched, then the position
    // of the puzzle piece is sent.
    awaitTask(auth.sendCaptchaPuzzlePartPosition(fake::kCaptchaX));
    auth.setEmailText(QStringLiteral("limit@vovezaz.test"));
    awaitTask(auth.registerUser());
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeviceLimitExceededPopup) != nullptr; }));
    EXPECT_EQ(auth.state().status, AuthStatusEnum::AuthStatus::initial);

    // The popup has two bodies, one for a registered device with the device list and one for an
    // unregistered one. Exactly one of them may show.
    EXPECT_NE(find("deviceLimitRegistered"), nullptr);
    EXPECT_EQ(find("deviceLimitUnregistered"), nullptr);
    EXPECT_EQ(textOf(find("deviceLimitCount")), countText(fake::kDeviceLimit));
    EXPECT_EQ(findAllVisible(view.contentItem(), "deviceTile").size(), fake::kDeviceLimit);

    // The button is searched for inside the one tile. A search from the root could find the button
    // of another device.
    click(findVisible(tileNamed("Home PC"), "deleteDeviceButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeleteConfirmationPopup) != nullptr; }));
    click(find("confirmDeleteButton"));
    // The confirmation and the limit popup close; the sign-in stays at the method choice.
    ASSERT_TRUE(pumpUntil([&] {
        // Both must be gone in the same poll, so a moment in which just one of them has closed
        // does not pass.
        return popup(PopupNames::kDeleteConfirmationPopup) == nullptr &&
               popup(PopupNames::kDeviceLimitExceededPopup) == nullptr;
    }));
    EXPECT_EQ(router.currentLocation(), "/auth");
    EXPECT_EQ(auth.state().status, AuthStatusEnum::AuthStatus::initial);

    // The popup is opened afresh to read the count after the removal: one below the limit, and
    // without the removed tile.
    openDeviceLimitPopup();
    EXPECT_EQ(textOf(find("deviceLimitCount")), countText(fake::kDeviceLimit - 1));
    EXPECT_EQ(tileNamed("Home PC"), nullptr);

    // The freed place takes a new device.
    awaitTask(sl.get<SubaccountRepository>().addSubaccount("newpc_cd", "New PC"));
    // The popup is still open here, so reloading the list must bring its count back to the limit
    // without opening it again.
    awaitTask(subaccounts.loadDevices());
    EXPECT_EQ(subaccounts.state().deviceList.size(), fake::kDeviceLimit);
    EXPECT_TRUE(pumpUntil(
        [&] { return textOf(find("deviceLimitCount")) == countText(fake::kDeviceLimit); }));

    click(find("deviceLimitClose"));
    EXPECT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeviceLimitExceededPopup) == nullptr; }));
}

TEST_F(SignInViewsTest, AnUnregisteredDeviceSeesTheIllustrationAndTheTopPlanOffer) {
    // No account id has been stored in this test, so the loaded subscription belongs to an
    // unregistered device.
    awaitTask(subscription.initializeActualSubscriptionInfo());
    ASSERT_FALSE(subscription.state().isRegisteredUser);
    router.go("/auth");
    openDeviceLimitPopup();
    EXPECT_NE(find("deviceLimitUnregistered"), nullptr);
    EXPECT_NE(find("deviceLimitPicture"), nullptr);
    EXPECT_EQ(find("deviceLimitRegistered"), nullptr);
    EXPECT_EQ(find("deviceTile"), nullptr);
    EXPECT_EQ(textOf(find("imagePopupTitle")), "DEVICE LIMIT EXCEEDED");
    // Without loaded plans there is nothing to offer.
    EXPECT_EQ(find("deviceLimitPlanCard"), nullptr);

    // The plans arrive while the popup is open, and the card has to appear in it without a
    // reopening.
    awaitTask(sl.get<PurchaseCubit>().initializeSubscriptionPlan());
    ASSERT_TRUE(sl.get<PurchaseCubit>().state().maxTariffPlan().has_value());
    ASSERT_TRUE(pumpUntil([&] { return find("deviceLimitPlanCard") != nullptr; }));
    EXPECT_EQ(textOf(find("deviceLimitUpgradeText")), "Upgrade your subscription");

    // Index 1 is Russian. The title is polled for because the open popup follows the language
    // change.
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    EXPECT_TRUE(
        pumpUntil([&] { return textOf(find("imagePopupTitle")) == u"ПРЕВЫШЕН ЛИМИТ УСТРОЙСТВ"; }));
    EXPECT_EQ(textOf(find("deviceLimitUpgradeText")), u"Расширьте подписку");

    // The offer leads to the plans with the top plan chosen.
    click(findVisible(find("deviceLimitPlanCard"), "productButtonBuy"));
    EXPECT_TRUE(pumpUntil([&] { return popup(PopupNames::kDeviceLimitExceededPopup) == nullptr; }));
    EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() != "/auth"; }));
}

// ---------- QR sign-in ----------

TEST_F(SignInViewsTest, TheQrBodyPollsUntilThePhoneAddsThisDeviceThenShowsTheAddedPopupOnce) {
    awaitTask(subscription.initializeActualSubscriptionInfo());
    const std::optional<QString> link = subscription.state().qrAuthLink();
    ASSERT_TRUE(link);
    // The manual clock is in place before the QR body is created, so the body's poll runs on
    // virtual time and moves only when the test advances it.
    ScopedManualClock virtualTime;
    router.go("/auth");
    place("QrAuthScreen {}");
    EXPECT_TRUE(subaccounts.isParentPollRunning());
    ASSERT_TRUE(pumpUntil([&] { return find("qrCode") != nullptr; }));
    EXPECT_EQ(find("qrCode")->property("text").toString(), *link);

    const QString parentInfo = "GET /parent-info/" + deviceId();
    // One poll interval is five seconds: the first advance gives one request and the second, after
    // the device was added, gives the other.
    virtualTime.clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(parentInfo) == 1; }));
    // Lets the answer to the first poll be handled, so that the missing popup is not just an
    // answer still on its way.
    runUntilIdle();
    EXPECT_EQ(popup(PopupNames::kAuthSuccessPopup), nullptr);

    // The phone adds this device to its account.
    app.preferences.setString(DeviceInfoStorage::kAccountId, fake::kAccountId);
    awaitTask(sl.get<SubaccountRepository>().addSubaccount(deviceId(), "This PC"));
    // The id was stored just for the call that plays the phone. It is removed again so that this
    // device has to learn of its account through the poll.
    app.preferences.remove(DeviceInfoStorage::kAccountId);

    virtualTime.clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAuthSuccessPopup) != nullptr; }));
    EXPECT_TRUE(subscription.state().isRegisteredUser) << "the account was reloaded first";
    // The flag is down again once the popup is open, so it cannot open the popup a second time.
    EXPECT_FALSE(subaccounts.state().hasJoinedParentAccount);
    EXPECT_FALSE(subaccounts.isParentPollRunning());
    // Fifteen seconds would be three more polls, a total of five requests, if the poll were still
    // running. The count must stay at two.
    virtualTime.clock.advance(std::chrono::seconds(15));
    runUntilIdle();
    EXPECT_EQ(requestsTo(parentInfo), 2);
    EXPECT_EQ(findAllVisible(view.contentItem(),
                             testsupport::ViewDriver::popupEntry(PopupNames::kAuthSuccessPopup))
                  .size(),
              1);
}

TEST_F(SignInViewsTest, BackStopsTheQrPollAndASecondEntryKeepsASingleOne) {
    awaitTask(subscription.initializeActualSubscriptionInfo());
    ScopedManualClock virtualTime;
    // Away from the sign-in screen, which would host a body of its own; the home page's
    // start-up (which may open the sign-in screen for a promotion) is over first.
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    // The status is set to qr by hand, so that the back button has something to return to the
    // initial state.
    auth.setAuthStatus(AuthStatusEnum::AuthStatus::qr);
    // Above the home page, whose connect button would take the click.
    place("QrAuthScreen {}")->setZ(1);
    // The second body is hidden and so stays out of the way of the click, yet it is created and
    // enters the poll like the first. Two separate polls would send two requests in the first five
    // seconds.
    place("QrAuthScreen { visible: false }");
    const QString parentInfo = "GET /parent-info/" + deviceId();
    virtualTime.clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(pumpUntil([&] { return requestsTo(parentInfo) == 1; }));
    // Gives a second request time to reach the log before the count is checked once more.
    runUntilIdle();
    EXPECT_EQ(requestsTo(parentInfo), 1);

    click(find("qrAuthBack"));
    EXPECT_EQ(auth.state().status, AuthStatusEnum::AuthStatus::initial);
    EXPECT_FALSE(subaccounts.isParentPollRunning());
    // Twenty seconds would hold four more polls, so an unchanged count shows that the back button
    // ended the poll.
    virtualTime.clock.advance(std::chrono::seconds(20));
    runUntilIdle();
    EXPECT_EQ(requestsTo(parentInfo), 1);
}

// ---------- QR scan ----------

TEST_F(SignInViewsTest, AScannedDeviceCodeIsAddedOnlyAfterTheUserConfirmsIt) {
    app.preferences.setString(DeviceInfoStorage::kAccountId, fake::kAccountId);
    awaitTask(sl.get<SubaccountRepository>().addSubaccount(deviceId(), "This PC"));
    awaitTask(subscription.initializeActualSubscriptionInfo(true));
    awaitTask(subaccounts.loadDevices());
    const qsizetype before = subaccounts.state().deviceList.size();
    // The set-up above added this device through the repository. The log is emptied so that the
    // counts below hold just what the scan causes.
    requests.clear();

    // The other device's code in front of the camera.
    const QString name = QStringLiteral("Кухня & зал / ноутбук");
    const QString link = *SubscriptionInfoState::qrAuthLink(QStringLiteral("https://l.example"),
                                                            QStringLiteral("newpc_77"), name);
    int side = 0;
    const QVector<bool> modules = QrCodeItem::encode(link, &side);
    // Each module is drawn 6 pixels wide with a white margin of 4 modules on every side. For a
    // side of 29 the image is (29 + 8) * 6 = 222 pixels wide, and the first module starts at pixel
    // 24.
    QImage frame((side + 8) * 6, (side + 8) * 6, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    // The modules are stored row by row, so the one at column x of row y has the index y * side +
    // x.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (modules[y * side + x]) painter.fillRect((x + 4) * 6, (y + 4) * 6, 6, 6, Qt::black);
    // The painter is finished before the image is saved, so that the file holds the whole drawing.
    painter.end();
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.png");
    ASSERT_TRUE(frame.save(path));
    // Set before the scan page is opened, and dropped once the code has been read. Frames still
    // have to arrive after that, as both waits below need them.
    qputenv("VOVE_QR_CAMERA_FRAMES", path.toUtf8());
    // Opened from the shell, whose reactions show the device-added popup.
    router.go("/settings");
    router.push("/qr");
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kConfirmAddDevicePopup) != nullptr; }));
    qunsetenv("VOVE_QR_CAMERA_FRAMES");
    EXPECT_EQ(textOf(find("confirmAddDeviceName")), name);
    waitForFrames(2);  // more frames of the same code
    EXPECT_EQ(requestsTo("POST /subaccount/add"), 0) << "nothing is added before the answer";
    EXPECT_EQ(findAllVisible(view.contentItem(), testsupport::ViewDriver::popupEntry(
                                                     PopupNames::kConfirmAddDevicePopup))
                  .size(),
              1);

    click(find("confirmAddDeviceYes"));
    ASSERT_TRUE(pumpUntil([&] { return popup(PopupNames::kAuthSuccessPopup) != nullptr; }));
    EXPECT_EQ(requestsTo("POST /subaccount/add"), 1);
    // An ASSERT, because the next line reads the last entry of the list and needs one to be there.
    ASSERT_EQ(subaccounts.state().deviceList.size(), before + 1);
    EXPECT_EQ(subaccounts.state().deviceList.last().deviceName, name);
    // The page handled its one code: the camera's later frames open nothing more.
    waitForFrames(2);
    EXPECT_EQ(popup(PopupNames::kConfirmAddDevicePopup), nullptr);
    EXPECT_EQ(requestsTo("POST /subaccount/add"), 1);
}

}  // namespace

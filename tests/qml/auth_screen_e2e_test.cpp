// The e-mail sign-in through the sign-in screen in the real app root, over the whole app logic
// and the local backend: the method choice, the address, the slider puzzle dragged by its
// thumb, the code typed into the boxes, and the way back to where the sign-in started.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "home_start_up.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "zodo_vpn/bloc_providers.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/auth/widgets/captcha_puzzle.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using testsupport::pumpUntil;
namespace fake = devbackend::fake;

namespace {

using testsupport::findVisible;

class AuthScreenE2eTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    AuthScreenE2eTest() : ViewDriver(&view) {
        view.loadRoot();
        EXPECT_TRUE(testsupport::finishHomeStartUp(router));
    }
    ~AuthScreenE2eTest() override {
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    QPoint centreOf(QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // Moves the pressed mouse from `from` by `dx` in small steps; answers where it ends.
    QPoint moveBy(QPoint from, double dx) {
        const int steps = 20;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(&view, from + QPoint(qRound(dx * i / steps), 0), 5);
        return from + QPoint(qRound(dx), 0);
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    AuthCubit& auth = sl.get<AuthCubit>();
    testsupport::AppRootWindow view;
};

TEST_F(AuthScreenE2eTest, EmailSignInSolvesThePuzzleVerifiesTheCodeAndReturnsHome) {
    router.go(QStringLiteral("/home"));
    auth.setAuthScreenMode(AuthScreenMode::base);
    router.push(QStringLiteral("/auth"));

    click(waitFor(QStringLiteral("authEmailButton")));
    ASSERT_NE(waitFor(QStringLiteral("emailEnterScreen")), nullptr);

    // The address, typed into the field.
    QQuickItem* emailField = find(QStringLiteral("emailInput"));
    ASSERT_NE(emailField, nullptr);
    click(findVisible(emailField, QStringLiteral("textFieldInput")));
    typeText(QStringLiteral("user@example.com"));
    EXPECT_TRUE(pumpUntil([&] { return auth.emailText() == "user@example.com"; }));

    // CONTINUE without a solved puzzle keeps this step and marks the puzzle as required.
    click(find(QStringLiteral("registerUserButton")));
    EXPECT_TRUE(pumpUntil([&] { return auth.state().isCaptchaRequiredError; }));
    EXPECT_EQ(auth.state().status, AuthStatus::enterEmail);
    ASSERT_NE(find(QStringLiteral("emailEnterScreen")), nullptr);

    // The puzzle: the thumb dragged until the piece stands over its hole.
    click(find(QStringLiteral("captchaButton")));
    QQuickItem* popup = waitFor(QStringLiteral("captchaPopup"));
    ASSERT_NE(popup, nullptr);
    QQuickItem* thumb = waitFor(QStringLiteral("captchaThumb"));
    ASSERT_NE(thumb, nullptr);
    auto* puzzle = popup->findChild<CaptchaPuzzle*>();
    ASSERT_NE(puzzle, nullptr);
    const CaptchaDataModel captcha = *auth.state().captchaData;
    const double range = captcha.width - captcha.pieceSize;
    // Dragged past the far end the piece stops at its range; then back over the hole.
    QPoint mouse = centreOf(thumb);
    QTest::mousePress(&view, Qt::LeftButton, {}, mouse);
    mouse = moveBy(mouse, 400);
    EXPECT_DOUBLE_EQ(puzzle->position(), range);
    EXPECT_DOUBLE_EQ(thumb->x(), puzzle->trackLength());
    mouse = moveBy(mouse, (fake::kCaptchaX - range) / range * puzzle->trackLength());
    QTest::mouseRelease(&view, Qt::LeftButton, {}, mouse, 5);
    ASSERT_TRUE(pumpUntil([&] { return auth.state().isCaptchaCompleted; }))
        << "position " << puzzle->position();
    EXPECT_TRUE(pumpUntil([&] { return find(QStringLiteral("captchaPopup")) == nullptr; }));
    EXPECT_FALSE(auth.state().isCaptchaRequiredError);

    // The code request, and the code the backend sent, typed box by box.
    click(find(QStringLiteral("registerUserButton")));
    ASSERT_NE(waitFor(QStringLiteral("tokenEnterScreen")), nullptr);
    EXPECT_EQ(auth.state().status, AuthStatus::codeSent);
    ASSERT_NE(waitFor(QStringLiteral("resendCounterText")), nullptr);
    QQuickItem* first = find(QStringLiteral("tokenField0"));
    ASSERT_NE(first, nullptr);
    click(findVisible(first, QStringLiteral("textFieldInput")));
    typeText(fake::kEmailCode);

    // Verified: the sign-in route closes and the device-added popup opens over the home page.
    ASSERT_TRUE(pumpUntil([&] { return auth.state().status == AuthStatus::verified; }));
    EXPECT_TRUE(
        pumpUntil([&] { return find(popupEntry(PopupNames::kAuthSuccessPopup)) != nullptr; }));
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/home"));
    EXPECT_EQ(app.preferences.getString(DeviceInfoStorage::kAccountId), fake::kAccountId);
}

// The puzzle's sheet, in its frame without padding, has round top corners of 24: just inside
// each one lies what is behind the dialog (as just beside the frame), not the sheet or the
// picture, which are there further in. Drawn through a graphics API only (the tests' own
// offscreen renderer draws in software, where the corners stay square): run the binary with
// QT_QPA_PLATFORM=xcb on a display with OpenGL to check it.
TEST_F(AuthScreenE2eTest, ThePuzzleSheetHasRoundTopCorners) {
    if (view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        GTEST_SKIP() << "the software renderer draws no rounded popup frames";
    router.go(QStringLiteral("/home"));
    auth.setAuthScreenMode(AuthScreenMode::base);
    router.push(QStringLiteral("/auth"));
    click(waitFor(QStringLiteral("authEmailButton")));
    click(waitFor(QStringLiteral("captchaButton")));
    ASSERT_NE(waitFor(QStringLiteral("captchaThumb")), nullptr);
    QQuickItem* frame = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (frame = find(QStringLiteral("popupFrame"))) != nullptr; }));
    testsupport::runUntilIdle();
    const QImage shown = view.grabWindow();
    const QRect box = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toRect();
    const auto at = [&](int x, int y) { return shown.pixelColor(x, y); };
    const QColor besideLeft = at(box.left() - 3, box.top() + 3);
    const QColor besideRight = at(box.right() + 3, box.top() + 3);
    // 5 px in from a corner of radius 24 lies outside the round.
    EXPECT_EQ(at(box.left() + 5, box.top() + 3), besideLeft);
    EXPECT_EQ(at(box.right() - 5, box.top() + 3), besideRight);
    // The picture is there further in, at the top edge's middle.
    EXPECT_NE(at(box.center().x(), box.top() + 3), besideLeft);
}

// The puzzle's popup holds the keyboard: Enter, which opened it from its button, reaches
// neither that button nor the page again (no second puzzle is fetched, no copy stacks up), and
// Escape closes it as a click outside does.
TEST_F(AuthScreenE2eTest, ThePuzzleHoldsTheKeysWhileItIsOpen) {
    view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    router.go(QStringLiteral("/home"));
    auth.setAuthScreenMode(AuthScreenMode::base);
    router.push(QStringLiteral("/auth"));
    click(waitFor(QStringLiteral("authEmailButton")));
    QQuickItem* button = waitFor(QStringLiteral("captchaButton"));
    ASSERT_NE(button, nullptr);
    const int pageEntries = int(router.stack().size());

    // Reached by Tab and pressed with Enter, as a keyboard user opens it.
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_NE(waitForPopup(PopupNames::kCaptchaPopup), nullptr);
    const auto puzzlesAsked = [&] {
        int asked = 0;
        for (const auto& request : app.backend.requests())
            asked += request.path == QStringLiteral("/captcha/generate");
        return asked;
    };
    ASSERT_EQ(puzzlesAsked(), 1);

    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter);
    QTest::keyClick(&view, Qt::Key_Space);
    testsupport::runUntilIdle();
    EXPECT_EQ(puzzlesAsked(), 1) << "a new puzzle was asked for";
    EXPECT_EQ(findAll(popupEntry(PopupNames::kCaptchaPopup)).size(), 1);
    EXPECT_EQ(int(router.stack().size()), pageEntries + 1);

    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(waitGone(popupEntry(PopupNames::kCaptchaPopup)));
    EXPECT_EQ(int(router.stack().size()), pageEntries);
    EXPECT_NE(find(QStringLiteral("emailEnterScreen")), nullptr);
}

}  // namespace

namespace {

// Back in the app on the code screen with a code on the clipboard: the code fills the boxes,
// goes to the backend and leaves the clipboard. The app root's clipboard holder (the locator
// makes a new one on every request) is the one the boxes listen to and the views reach.
TEST_F(AuthScreenE2eTest, ACodeOnTheClipboardIsTakenWhenTheUserComesBack) {
    router.go(QStringLiteral("/home"));
    router.push(QStringLiteral("/auth"));
    // The page has opened (it starts from the method choice), then the code was asked for.
    ASSERT_NE(waitFor(QStringLiteral("selectAuthMethodScreen")), nullptr);
    testsupport::runUntilIdle();
    auth.seed(AuthState{}.copyWith({.status = AuthStatus::codeSent, .resendCounter = 0}));
    ASSERT_NE(waitFor(QStringLiteral("tokenEnterScreen")), nullptr);
    EXPECT_EQ(view.engine()->singletonInstance<ClipboardCubit*>(
                  qmlTypeId("VoveZaz", 1, 0, "ClipboardCubit")),
              &BlocProviders::clipboardCubit());

    QGuiApplication::clipboard()->setText(QStringLiteral("481516"));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(pumpUntil([&] {
        return !app.backend.requests(QStringLiteral("POST"), QStringLiteral("/auth/verify"))
                    .isEmpty();
    }));
    EXPECT_TRUE(app.backend.requests(QStringLiteral("POST"), QStringLiteral("/auth/verify"))
                    .first()
                    .body.contains("481516"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    // Another request of the locator makes another holder (which would also look at the
    // clipboard): the views keep the root's one.
    EXPECT_NE(&sl.get<ClipboardCubit>(), &BlocProviders::clipboardCubit());
}

TEST_F(AuthScreenE2eTest, BodiesFollowStatusesThatChangeSeveralTimesInOneTurn) {
    router.go(QStringLiteral("/home"));
    router.push(QStringLiteral("/auth"));
    ASSERT_NE(waitFor(QStringLiteral("selectAuthMethodScreen")), nullptr);
    const AuthStatus sequence[] = {AuthStatus::resendCode, AuthStatus::initial,
                                   AuthStatus::errorCode,  AuthStatus::enterEmail,
                                   AuthStatus::initial,    AuthStatus::codeSent};
    for (AuthStatus status : sequence)
        auth.seed(AuthState{}.copyWith({.status = status, .resendCounter = 0}));
    EXPECT_NE(waitFor(QStringLiteral("tokenEnterScreen")), nullptr);
    // The device-limit error turns into the method choice at once.
    auth.seed(AuthState{}.copyWith({.status = AuthStatus::enterEmail}));
    auth.seed(AuthState{}.copyWith({.status = AuthStatus::errorDeviceLimit}));
    EXPECT_NE(waitFor(QStringLiteral("selectAuthMethodScreen")), nullptr);
    EXPECT_EQ(auth.state().status, AuthStatus::initial);
}

}  // namespace

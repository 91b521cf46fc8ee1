// The tray and the window's close handling begin with the desktop frame: over the splash page
// there is no tray whose "Open", "Settings" or "Subscription" could take the user past it (and
// past the launch count and the first sign-in).

#include <gtest/gtest.h>

#include <memory>

#include "../../../core/config/fake_window_control.h"
#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "view_driver.h"

namespace {

TEST(TrayStartTest, TrayAndCloseHandlingBeginWithTheFrameAndNotOverTheSplash) {
    QStringList events;
    FakeWindowControl window{events};
    AppHarness app(QStringLiteral(FAKE_CORE_PATH),
                   [&](AppEnvironment& env) { env.window = &window; });
    auto view = std::make_unique<testsupport::AppRootWindow>();
    view->loadRoot();  // held on the splash page

    ContextMenuApp& menus = sl.get<ContextMenuApp>();
    AppRouter& router = sl.get<AppRouter>();
    testsupport::runUntilIdle();
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/splash"));
    EXPECT_FALSE(menus.isStarted());
    EXPECT_FALSE(window.closeListener);

    router.go(QStringLiteral("/home"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return menus.isStarted(); }));
    ASSERT_TRUE(window.closeListener);
    // From now on a close request hides the window to the tray.
    window.preventClose = true;
    window.calls.clear();
    window.closeListener();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.calls.contains("hide"); }));
    view->closeRoot();
}

// A start by link may put a full-window page first (the FAQ, the DNS page, the QR scan ...):
// the splash is left all the same, so the tray starts, and the page stands below the title bar
// that keeps the window's own controls.
class TrayStartByLinkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TrayStartByLinkTest, AFullWindowPageFirstAfterTheSplashHasTheTrayAndTheWindowControls) {
    const QString location = QString::fromUtf8(GetParam());
    QStringList events;
    FakeWindowControl window{events};
    AppHarness app(QStringLiteral(FAKE_CORE_PATH),
                   [&](AppEnvironment& env) { env.window = &window; });
    auto view = std::make_unique<testsupport::AppRootWindow>();
    view->loadRoot();
    testsupport::ViewDriver driver(view.get());
    ContextMenuApp& menus = sl.get<ContextMenuApp>();
    AppRouter& router = sl.get<AppRouter>();
    testsupport::runUntilIdle();

    router.go(location);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return menus.isStarted(); }));
    ASSERT_TRUE(window.closeListener);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return driver.find(QStringLiteral("minimizeButton")) != nullptr &&
               driver.find(QStringLiteral("closeButton")) != nullptr;
    }));
    EXPECT_EQ(router.currentLocation(), location);
    EXPECT_EQ(driver.find(QStringLiteral("topRow")), nullptr) << "no branches over it";
    QQuickItem* page = driver.find(QStringLiteral("routePage"));
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->mapToScene({0, 0}).y(), 36) << "below the title bar";

    window.calls.clear();
    driver.click(driver.find(QStringLiteral("minimizeButton")));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.calls.contains("minimize"); }));
    view->closeRoot();
    EXPECT_TRUE(view->warnings.isEmpty()) << view->warnings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, TrayStartByLinkTest,
                         ::testing::Values("/faq", "/promocode", "/dns", "/support_chat",
                                           "/platforms", "/qr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name(info.param + 1);
                             std::erase(name, '_');
                             return name;
                         });

}  // namespace

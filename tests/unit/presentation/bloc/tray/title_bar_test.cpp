// The title bar's minimise and close buttons over the app root: they work whatever popup is
// open, and a click on them is theirs, not the dimmed page's that would close a popup.

#include <gtest/gtest.h>

#include <memory>

#include "../../../core/config/fake_window_control.h"
#include "app_harness.h"
#include "app_root_window.h"
#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "home_start_up.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"
#include "pump_until.h"
#include "view_driver.h"

namespace {

using testsupport::pumpUntil;

// Starts the whole app with a recording window and brings it past its home start-up, then opens
// the same popup twice, first with default options and then as not dismissible. Over each popup it
// clicks both title bar buttons, and each click must reach the window as its own call while the
// popup's router entry stays on top.
TEST(TitleBarTest, MinimiseAndCloseWorkOverEveryKindOfDialog) {
    QStringList events;
    // Declared before the app, which is handed its address, so it is destroyed after the app.
    FakeWindowControl window{events};
    AppHarness app(QStringLiteral(FAKE_CORE_PATH),
                   [&](AppEnvironment& env) { env.window = &window; });
    auto view = std::make_unique<testsupport::AppRootWindow>();
    view->loadRoot();
    testsupport::ViewDriver driver(view.get());
    AppRouter& router = sl.get<AppRouter>();
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    ASSERT_TRUE(pumpUntil([&] { return sl.get<ContextMenuApp>().isStarted(); }));
    ASSERT_TRUE(pumpUntil([&] { return driver.find(QStringLiteral("closeButton")) != nullptr; }));
    // With this set, a click on the close button is expected as "hide", so the app is still
    // running for the second case.
    window.preventClose = true;

    const struct {
        const char* what;
        PopupOptions options;
    } cases[] = {
        {"dismissible", {}},
        // As the promotion notice a user must answer comes.
        {"not dismissible", {.isDismissible = false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Held, not awaited: the clicks have to land while the popup is open, so the task is
        // awaited only after its entry is closed.
        QCoro::Task<QVariant> shown = PlatformService::openPopup(
            PopupNames::kApplyPromocodePopup, {{"mode", "friendSubscribed"}}, c.options);
        ASSERT_NE(driver.waitForPopup(PopupNames::kApplyPromocodePopup), nullptr);
        testsupport::runUntilIdle();
        const int key = router.stack().last().key;
        for (const auto& [button, call] :
             {std::pair{"minimizeButton", "minimize"}, std::pair{"closeButton", "hide"}}) {
            SCOPED_TRACE(button);
            // Without this, the second case would pass on the "minimize" and "hide" recorded in
            // the first.
            window.calls.clear();
            driver.click(driver.find(QString::fromLatin1(button)));
            EXPECT_TRUE(pumpUntil([&] { return window.calls.contains(QString::fromLatin1(call)); }))
                << window.calls.join(", ").toStdString();
            EXPECT_EQ(router.stack().last().key, key) << "the popup stays open";
        }
        // The clicks must leave the popup open, so it is closed here by key before the next case
        // opens its own.
        router.closeEntry(key);
        testsupport::awaitTask(std::move(shown));
    }
    view->closeRoot();
    EXPECT_TRUE(view->warnings.isEmpty()) << view->warnings.join('\n').toStdString();
}

}  // namespace

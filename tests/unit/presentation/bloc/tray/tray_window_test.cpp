// What ties the window to the tray: hiding to the tray drops the taskbar button, showing brings
// it back, and a close request hides or ends the app by the close prevention.

#include <gtest/gtest.h>

#include "../../../core/config/fake_window_control.h"
#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/bloc/tray/tray_menu.h"
#include "presentation/bloc/tray/tray_surface.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"

using testsupport::awaitTask;

namespace {

// Members are built in declaration order, which matters here: the harness must exist before the
// service locator is asked for the ContextMenuApp, and `events` before the fake window that is
// given it.
class TrayWindowTest : public ::testing::Test {
protected:
    TrayWindowTest() {
        // A null surface stands for having no tray icon, so these tests see only what reaches the
        // window.
        menus.attach(nullptr, &window);
        // Quitting is replaced by a recorder, so a close request can't end the test process and
        // its exit code can be compared.
        menus.setQuit([this](int code) { quitCodes << code; });
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    ContextMenuApp& menus = sl.get<ContextMenuApp>();
    QStringList events;
    FakeWindowControl window{events};
    QList<int> quitCodes;
};

TEST_F(TrayWindowTest, WindowRequestsInOrder) {
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList calls;
        QList<int> quits;
    };
    const Case cases[] = {
        {"title bar close", [&] { awaitTask(menus.hideToTray()); }, {"skipTaskbar 1", "hide"}, {}},
        {"tray click or window press",
         [&] { awaitTask(menus.showWindow()); },
         {"skipTaskbar 0", "show", "focus"},
         {}},
        {"minimise", [&] { awaitTask(menus.minimizeWindow()); }, {"minimize"}, {}},
        {"close request while prevented",
         [&] {
             // The listener hands back no task to await, so the event loop is run until idle
             // before the calls are compared.
             window.preventClose = true;
             window.closeListener();
             testsupport::runUntilIdle();
         },
         {"skipTaskbar 1", "hide"},
         {}},
        {"close request otherwise",
         [&] {
             // With prevention off the same listener must quit with code 0 and leave the window
             // alone, so no hide is expected.
             window.preventClose = false;
             window.closeListener();
             testsupport::runUntilIdle();
         },
         {},
         {0}},
    };
    for (const Case& c : cases) {
        // The cases share one window and one list of quit codes; without clearing, an earlier
        // case's calls would count for the next.
        window.calls.clear();
        quitCodes.clear();
        c.act();
        EXPECT_EQ(window.calls, c.calls) << c.name;
        EXPECT_EQ(quitCodes, c.quits) << c.name;
    }
}

TEST_F(TrayWindowTest, TrayPageEntriesGoThereAndOnlyOpenGivesTheTaskbarButtonBack) {
    AppRouter& router = sl.get<AppRouter>();
    // Starting from a pushed page shows that an entry replaces the stack: had "/settings" been
    // pushed on top, the path list would hold more than one path.
    router.push(QStringLiteral("/dns"));
    const auto runEntry = [&](TrayMenuEntry::Action action) {
        for (const TrayMenuEntry& entry : menus.entries())
            if (entry.action == action) awaitTask(menus.run(entry, /*fromTray=*/true));
    };

    window.calls.clear();
    runEntry(TrayMenuEntry::Action::settings);
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/settings"});
    EXPECT_EQ(window.calls, QStringList{"show"});

    window.calls.clear();
    runEntry(TrayMenuEntry::Action::openApp);
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/home"});
    EXPECT_EQ(window.calls, (QStringList{"skipTaskbar 0", "show", "focus"}));
}

// The session time reaches the connection's state every second, also while the app sits in the
// tray; the tray shows nothing of it, so its icon, tip and menu are left alone until something
// it shows changes.
TEST_F(TrayWindowTest, TheSessionTimeLeavesTheTrayAlone) {
    // Counts only tips and menus; icon changes are accepted and not counted.
    struct CountingSurface : TraySurface {
        void setIcon(const QString&) override {}
        void setToolTip(const QString& text) override { tips << text; }
        void setMenu(const QList<TrayMenuEntry>&) override { ++menus; }
        void show() override {}
        void hide() override {}
        QStringList tips;
        int menus = 0;
    } surface;
    menus.attach(&surface, &window);
    VpnCubit& vpn = sl.get<VpnCubit>();
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected}));
    // Whatever attaching and connecting sent to the surface is dropped, so the counts below start
    // at zero.
    surface.tips.clear();
    surface.menus = 0;

    for (int second = 1; second <= 3; ++second)
        vpn.seed(vpn.state().copyWith({.sessionDuration = std::chrono::seconds(second)}));
    EXPECT_TRUE(surface.tips.isEmpty()) << surface.tips.join(u'|').toStdString();
    EXPECT_EQ(surface.menus, 0);

    // A status change must reach the surface exactly once. Without this, the zero counts above
    // would also pass with a surface that hears nothing.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::disconnected}));
    EXPECT_EQ(surface.tips.size(), 1);
    EXPECT_EQ(surface.menus, 1);
    // The surface lives on the stack of this test while the menu object outlives it, so the
    // pointer is taken back before the surface dies.
    menus.attach(nullptr, &window);
}

}  // namespace

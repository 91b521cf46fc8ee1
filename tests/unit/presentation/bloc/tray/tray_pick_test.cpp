// Servers picked from the tray's "Connect to" submenu while connected, the way a user picks them:
// the platform's menu is open and the entry is chosen inside it. Each pick replaces the menu (the
// selection and the status change what it shows), so the menu whose entry is being chosen must
// outlive its own activation. Run under the sanitizers or valgrind, this is where a menu freed
// from inside its own handler shows.

#include <gtest/gtest.h>

#include <memory>

#include "../../../core/config/fake_window_control.h"
#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/process/command_runner.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "fake_platform_tray.h"
#include "manual_clock.h"
#include "pump_until.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/bloc/tray/tray_surface.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "pump_until.h"
#include "recording_command_runner.h"

using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

class TrayPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        seams.use<CommandRunner>(runner);
        app = std::make_unique<AppHarness>(QStringLiteral(FAKE_CORE_PATH));
        awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
        for (const ServerModel& server : awaitTask(sl.get<ServerRepository>().getServers())) {
            if (server.isAvailable && !server.isWhiteList()) choices << server;
            if (!server.isAvailable && !closed) closed = server;
        }
        ASSERT_GE(choices.size(), 2);
        awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(choices.first()));
        awaitTask(sl.get<ServerCubit>().getServers());
        auto owned = std::make_unique<FakePlatformTrayIcon>();
        icon = owned.get();
        surface = std::make_unique<SystemTraySurface>(std::move(owned), 1s);
        sl.get<ContextMenuApp>().attach(surface.get(), &window);
    }
    void TearDown() override {
        if (app) awaitTask(vpn().disconnect());
        // The menu holder lets go of the surface as it ends, so the surface outlives it (as in
        // the app, where the locator ends them in the reverse order of their registration).
        app.reset();
        surface.reset();
    }

    VpnCubit& vpn() { return sl.get<VpnCubit>(); }
    std::optional<QString> selected() {
        const std::optional<ServerModel>& server = sl.get<ServerCubit>().state().selectedServer;
        return server ? std::optional<QString>(server->name) : std::nullopt;
    }

    // The "Connect to" submenu of the menu the tray shows now.
    FakePlatformMenu* connectToMenu() {
        if (!icon->menu) return nullptr;
        FakePlatformMenuItem* item = icon->menu->entryLabelled(QStringLiteral("Connect to"));
        return item ? static_cast<FakePlatformMenu*>(item->menu.data()) : nullptr;
    }

    // Opens the tray's submenu and clicks `label` there, inside the platform menu's own
    // activation.
    void pick(const QString& label) {
        FakePlatformMenu* sub = connectToMenu();
        ASSERT_NE(sub, nullptr);
        sub->open();
        FakePlatformMenuItem* entry = sub->entryLabelled(label);
        ASSERT_NE(entry, nullptr) << label.toStdString();
        entry->click();
    }

    // How the waits move virtual time: each step leaves the stand-in core (it starts in real
    // time) a rest of real time.
    const testsupport::VirtualSteps steps{.step = 100ms, .rest = 10ms};

    ScopedManualClock time;
    RecordingCommandRunner runner;
    testsupport::SeamGuard seams;
    std::unique_ptr<AppHarness> app;
    FakePlatformTrayIcon* icon = nullptr;
    std::unique_ptr<SystemTraySurface> surface;
    QStringList windowEvents;
    FakeWindowControl window{windowEvents};
    QList<ServerModel> choices;
    std::optional<ServerModel> closed;  // one the plan does not include
};

TEST_F(TrayPickTest, PickingServersOneAfterAnotherWhileConnectedMovesTheConnection) {
    QCoro::Task<> first = vpn().connect();
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, steps));
    awaitTask(std::move(first));

    for (int round = 0; round < 6; ++round) {
        const ServerModel& target = choices[(round + 1) % choices.size()];
        SCOPED_TRACE(target.name.toStdString());
        pick(target.getLocalizedName(QStringLiteral("en")));
        ASSERT_TRUE(testsupport::pumpUntil(
            time.clock,
            [&] {
                return selected() == target.name && vpn().state().status == VpnStatus::connected;
            },
            steps));
        // The menu shown now is a new one, with the same servers, made as it opens.
        FakePlatformMenu* sub = connectToMenu();
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->items.isEmpty());
        sub->open();
        EXPECT_EQ(sub->items.size(), sl.get<ServerCubit>().state().servers.size());
    }
    // Two quick picks in a row: the second lands while the first still reconnects.
    const QString en = QStringLiteral("en");
    pick(choices[1].getLocalizedName(en));
    pick(choices[0].getLocalizedName(en));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock,
        [&] {
            return selected() == choices[0].name && vpn().state().status == VpnStatus::connected &&
                   !vpn().isRetrying();
        },
        steps));
}

// A server outside the plan, picked while connected: the core is stopped for the switch, the
// plan refuses it, and the tray's icon, the menu and the button all say "off" again. The window,
// hidden to the tray, comes forward with the plan popup.
TEST_F(TrayPickTest, RefusedPickWhileConnectedLeavesEveryTrayPartDisconnectedAndShowsTheWindow) {
    ASSERT_TRUE(closed.has_value()) << "the guest's plan leaves out some servers";
    QCoro::Task<> first = vpn().connect();
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [&] { return vpn().state().status == VpnStatus::connected; }, steps));
    awaitTask(std::move(first));
    ASSERT_EQ(vpn().trayIconPath(), VpnCubit::kTrayIconConnected);
    window.calls.clear();

    pick(closed->getLocalizedName(QStringLiteral("en")));
    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock,
        [&] {
            return sl.get<ServerCubit>().state().unavailableServerForPopup.has_value() &&
                   vpn().state().status == VpnStatus::disconnected && !vpn().isRetrying();
        },
        steps));
    testsupport::runUntilIdle();
    EXPECT_EQ(vpn().trayIconPath(), VpnCubit::kTrayIconDisconnected);
    const QList<TrayMenuEntry>& entries = sl.get<ContextMenuApp>().entries();
    const auto enabled = [&](TrayMenuEntry::Action action) {
        for (const TrayMenuEntry& entry : entries)
            if (entry.action == action) return entry.enabled;
        return false;
    };
    EXPECT_TRUE(enabled(TrayMenuEntry::Action::connect));
    EXPECT_FALSE(enabled(TrayMenuEntry::Action::disconnect));
    EXPECT_TRUE(window.calls.contains("show")) << window.calls.join(", ").toStdString();
}

}  // namespace

/*
 * Gives page tests a running app window, a fake backend that records requests, and a clock moved
 * by hand. A test usually signs in or loads plans through the cubits, then waits for an item by
 * name, clicks or types, and reads the result from the items, the router, the pane state or the
 * recorded requests. Waiting is what moves time: the helpers advance the clock and run the event
 * loop in turn. When the fixture goes away, warnings collected by the window fail the test.
 */
#pragma once

// The app root over the whole app logic and the local backend on virtual time, for the tariff,
// subscription, promo-code, traffic, product and web pages: found, clicked, typed into and read
// by object name.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <algorithm>
#include <chrono>

#include "app_harness.h"
#include "app_root_window.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "function_link_launcher.h"
#include "manual_clock.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "seam_guard.h"

namespace commercescreens {

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::findAllVisible;
using testsupport::findVisible;

// The text a TextApp shows.
inline QString textOf(QQuickItem* item) {
    // A null item gives empty text, so the result of a failed find can be passed straight in.
    return item ? item->property("shownText").toString() : QString();
}

class CommerceScreensGround : public ::testing::Test {
protected:
    CommerceScreensGround() {
        // The launcher records each address and reports success instead of opening it. It is put
        // in place before the root loads, so links opened during loading are captured too.
        launcher.onLaunch = [this](const QUrl& url) {
            launched << url.toString();
            return true;
        };
        seams.use<LinkLauncher>(launcher);
        view.loadRoot(QSize(1100, 760));
    }
    ~CommerceScreensGround() override {
        // The root is closed before the check, so warnings raised while the pages are torn down
        // count as well.
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Runs the event loop while virtual time moves on in small steps, until `done` holds.
    bool runUntil(const std::function<bool()>& done, int limitMs = 15000) {
        // limitMs is real time, while each unsuccessful check moves the virtual clock 50 ms
        // further. A condition that already holds moves no time.
        return QTest::qWaitFor(
            [&] {
                if (done()) return true;
                time.clock.advance(50ms);
                return false;
            },
            limitMs);
    }
    // Lets `span` of virtual time pass with the event loop running.
    void pass(std::chrono::milliseconds span) {
        // Views a navigation dropped go first (their last words may start timers).
        testsupport::runUntilIdle();
        // Small steps let timers started by earlier ones fire within the same span; 120 ms passes
        // as 50, 50 and 20.
        for (auto left = span; left > 0ms; left -= 50ms) {
            time.clock.advance(std::min(left, std::chrono::milliseconds(50)));
            QCoreApplication::processEvents();
        }
        testsupport::runUntilIdle();
    }

    void signIn() {
        // The account id is stored first, so it is already there when the subscription info is
        // initialized.
        app.preferences.setString(DeviceInfoStorage::kAccountId, devbackend::fake::kAccountId);
        awaitTask(info.initializeActualSubscriptionInfo(true));
        ASSERT_TRUE(info.state().isRegisteredUser);
    }
    void loadPlans() {
        awaitTask(purchase.initializeSubscriptionPlan());
        ASSERT_FALSE(purchase.state().plans.isEmpty());
    }

    QQuickItem* find(const QString& name) { return findVisible(view.rootObject(), name); }
    bool waitFor(const QString& name) {
        return runUntil([&] { return find(name) != nullptr; });
    }
    // Keys into the window's focused item, one by one.
    void typeText(const QString& text) {
        // Suited to Latin-1 text: toLatin1 gives 0 for characters outside it.
        for (const QChar c : text) QTest::keyClick(&view, c.toLatin1());
    }
    void settle() { EXPECT_TRUE(QQuickTest::qWaitForPolish(&view)); }
    // Layout is settled before scrolling, and scrolling comes before the click, so the click lands
    // where the item ends up.
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        settle();
        view.scrollIntoView(item);
        view.click(item);
    }
    // Looks at the top entry alone; a popup covered by a page gives an empty name.
    QString topPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup ? stack.last().routeName : QString();
    }
    bool waitForPopup(const QString& name) {
        return runUntil([&] { return topPopup() == name; });
    }
    // The method must match exactly but the path by its beginning, so requests to longer paths are
    // counted too.
    int requestsTo(const QString& method, const QString& pathStart) const {
        int count = 0;
        for (const devbackend::Request& r : app.backend.requests())
            if (r.method == method && r.path.startsWith(pathStart)) ++count;
        return count;
    }
    // Empty both when no pane is open and when the open one has no arguments; subscriptionPane()
    // helps tell them apart.
    QVariantMap subscriptionPaneArguments() const {
        const std::optional<PaneView>& pane =
            sl.get<AdaptiveScreenCubit>().state().subscriptionScreenWidget;
        return pane ? pane->arguments : QVariantMap();
    }
    QString subscriptionPane() const {
        const std::optional<PaneView>& pane =
            sl.get<AdaptiveScreenCubit>().state().subscriptionScreenWidget;
        return pane ? pane->view : QString();
    }

    // Member order matters, since destruction runs backwards: the window goes first, the seams are
    // released while the launcher still exists, and the clock goes last.
    ScopedManualClock time;
    testsupport::FunctionLinkLauncher launcher;
    QStringList launched;
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    testsupport::SeamGuard seams;
    AppRouter& router = sl.get<AppRouter>();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    PromocodeCubit& promocodes = sl.get<PromocodeCubit>();
    testsupport::AppRootWindow view;
};

}  // namespace commercescreens

#pragma once

// The app root over the whole app logic and the local backend for the commerce tests: a product
// card or popup of the purchase road shown over a quiet page, or the tariff, subscription,
// promo-code, traffic, product and web pages on virtual time; found, clicked, typed into and
// read by object name.

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "app_harness.h"
#include "app_root_window.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "function_link_launcher.h"
#include "manual_clock.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "seam_guard.h"
#include "view_driver.h"

namespace commercetest {

using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::findAllVisible;
using testsupport::findVisible;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

// The text a TextApp shows.
inline QString textOf(QQuickItem* item) {
    return item ? item->property("shownText").toString() : QString();
}

class CommerceGround : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    enum class Ground {
        // The system's clock, the app's smallest window, on the settings page (it has no
        // product cards of its own) with the plans loaded: a card shown is the only one.
        cards,
        // Virtual time (countdowns and polls move as the test says) and a window wide enough
        // for the pages and their side pane, nothing opened yet.
        pages,
    };

    explicit CommerceGround(Ground ground = Ground::cards)
        : ViewDriver(&view),
          m_time(ground == Ground::pages ? std::make_unique<ScopedManualClock>() : nullptr) {
        launcher.onLaunch = [this](const QUrl& url) {
            launched << url.toString();
            return true;
        };
        seams.use<LinkLauncher>(launcher);
        if (ground == Ground::pages) {
            view.loadRoot(QSize(1100, 760));
        } else {
            view.loadRoot();
            router.go(QStringLiteral("/settings"));
            awaitTask(purchase.initializeSubscriptionPlan());
        }
        drive(&view, view.rootObject());
        // Virtual time stands still while a request is on the network and not held by the
        // backend on purpose: the client's threads may be slow to answer on a busy machine,
        // and a time-out the test did not ask for must not overtake them.
        if (m_time)
            useClock(m_time->clock, {.mayAdvance = [this] {
                         return HttpClient::activeTransfers() == app.backend.stalledCount();
                     }});
        // The pages and popups are taller than the window: an item is scrolled into view first.
        setClickHabits({.scrollIntoView = true});
    }
    ~CommerceGround() override {
        delete card;
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // The virtual clock of a ground on virtual time.
    ManualClock& clock() { return m_time->clock; }

    // Lets `span` of virtual time pass with the event loop running.
    void pass(std::chrono::milliseconds span) {
        // Views a navigation dropped go first (their last words may start timers).
        runUntilIdle();
        for (auto left = span; left > 0ms; left -= 50ms) {
            m_time->clock.advance(std::min(left, std::chrono::milliseconds(50)));
            QCoreApplication::processEvents();
        }
        runUntilIdle();
    }

    void signIn() {
        app.preferences.setString(DeviceInfoStorage::kAccountId, devbackend::fake::kAccountId);
        awaitTask(info.initializeActualSubscriptionInfo(true));
        ASSERT_TRUE(info.state().isRegisteredUser);
    }
    void loadPlans() {
        awaitTask(purchase.initializeSubscriptionPlan());
        ASSERT_FALSE(purchase.state().plans.isEmpty());
    }
    SubscriptionPlanModel planOf(const QString& callback) {
        for (const PlanGroup& group : purchase.state().plans)
            for (const SubscriptionPlanModel& plan : group.plans)
                if (plan.callback == callback) return plan;
        ADD_FAILURE() << "no plan " << callback.toStdString();
        return {};
    }

    // A card over the app root, in the window's lower left corner.
    QQuickItem* showCard(const QByteArray& type, const char* property, const QVariant& value,
                         const QByteArray& settings = {}) {
        QQmlComponent component(view.engine());
        component.setData(
            "import QtQuick\nimport VoveZaz\n" + type + " { width: 300; " + settings + " }",
            QUrl(QStringLiteral("qrc:/test/card.qml")));
        card = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(card, nullptr) << component.errorString().toStdString();
        if (!card) return nullptr;
        card->setProperty(property, value);
        card->setParentItem(view.contentItem());
        card->setZ(1000);
        card->setY(40);
        lookFirstUnder(card);
        settle();
        return card;
    }
    void hideCard() {
        if (card) card->setVisible(false);
    }

    QString topPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup ? stack.last().routeName : QString();
    }
    bool waitForTopPopup(const QString& name) {
        return waitUntil([&] { return topPopup() == name; });
    }
    int requestsTo(const QString& method, const QString& pathStart) const {
        int count = 0;
        for (const devbackend::Request& r : app.backend.requests())
            if (r.method == method && r.path.startsWith(pathStart)) ++count;
        return count;
    }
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

    // The consent's "I agree", then "Foreign card" and "continue": the web view opens with the
    // link; closing it starts the poll.
    void payWithForeignCard() {
        QQuickItem* stripe =
            find(QStringLiteral("paymentMethod_%1").arg(static_cast<int>(PaymentService::stripe)));
        ASSERT_NE(stripe, nullptr);
        EXPECT_EQ(find("paymentContinueButton"), nullptr) << "nothing chosen yet";
        click(findVisible(stripe, "paymentMethodButton"));
        ASSERT_TRUE(pumpUntil([&] { return find("paymentContinueButton") != nullptr; }));
        EXPECT_TRUE(textOf(findVisible(stripe, "paymentMethodNote"))
                        .startsWith("Foreign card does not support recurring payments"));

        click(find("paymentContinueButton"));
        ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/webview"; }));
        EXPECT_TRUE(topPopup().isEmpty()) << "the payment-method popup is closed";
        const QString url = router.stack().last().arguments.value("extra").toString();
        EXPECT_EQ(url, purchase.state().paymentUrl.value_or(QString()));
        EXPECT_FALSE(url.isEmpty());
        EXPECT_FALSE(purchase.isPolling());

        router.pop();
        EXPECT_TRUE(pumpUntil([&] { return purchase.isPolling(); }));
    }

private:
    std::unique_ptr<ScopedManualClock> m_time;  // before the app logic, which reads the clock

protected:
    testsupport::FunctionLinkLauncher launcher;
    QStringList launched;
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    testsupport::SeamGuard seams;
    AppRouter& router = sl.get<AppRouter>();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    PromocodeCubit& promocodes = sl.get<PromocodeCubit>();
    testsupport::AppRootWindow view;
    QQuickItem* card = nullptr;
};

}  // namespace commercetest

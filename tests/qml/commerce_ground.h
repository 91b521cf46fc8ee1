#pragma once

// The app root over the whole app logic and the local backend, with a product card or popup of
// the purchase road shown over it and found, clicked and read by object name.

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <algorithm>

#include "app_harness.h"
#include "app_root_window.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace commercetest {

using testsupport::findVisible;

// The text a TextApp shows.
inline QString textOf(QQuickItem* item) {
    return item ? item->property("shownText").toString() : QString();
}

class CommerceGround : public ::testing::Test {
protected:
    CommerceGround() {
        view.loadRoot();
        // A page without product cards of its own: the card under test is the only one.
        router.go(QStringLiteral("/settings"));
        awaitTask(purchase.initializeSubscriptionPlan());
    }
    ~CommerceGround() override {
        delete card;
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    void signIn() {
        app.preferences.setString(DeviceInfoStorage::kAccountId, devbackend::fake::kAccountId);
        awaitTask(info.initializeActualSubscriptionInfo(true));
        ASSERT_TRUE(info.state().isRegisteredUser);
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
        settle();
        return card;
    }
    void hideCard() {
        if (card) card->setVisible(false);
    }

    QQuickItem* find(const QString& name) {
        if (card && card->isVisible())
            if (QQuickItem* found = findVisible(card, name)) return found;
        return findVisible(view.rootObject(), name);
    }
    void settle() { EXPECT_TRUE(QQuickTest::qWaitForPolish(&view)); }
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        settle();
        view.scrollIntoView(item);
        view.click(item);
    }
    QString topPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup ? stack.last().routeName : QString();
    }
    bool waitForPopup(const QString& name) {
        return pumpUntil([&] { return topPopup() == name; });
    }
    int requestsTo(const QString& method, const QString& pathStart) const {
        int count = 0;
        for (const devbackend::Request& r : app.backend.requests())
            if (r.method == method && r.path.startsWith(pathStart)) ++count;
        return count;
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

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    testsupport::AppRootWindow view;
    QQuickItem* card = nullptr;
};

}  // namespace commercetest

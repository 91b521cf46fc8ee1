// The purchase road through the real views against the whole app logic and the local backend:
// a card's buy button stores the product, sends an unregistered user to sign in, shows a
// registered one the consent once and then the payment methods; the chosen method's link opens
// the web view page and closing it starts the payment poll. Plan cards of a registered account
// confirm the change first; a cancelled renewal is restored.

#include <gtest/gtest.h>

#include <algorithm>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "backend_routes.h"
#include "core/config/di/service_locator.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// The text a TextApp shows.
QString textOf(QQuickItem* item) {
    return item ? item->property("shownText").toString() : QString();
}

class CommerceRoadTest : public ::testing::Test {
protected:
    CommerceRoadTest() {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installTintedImageProvider(*view.engine());
        QObject::connect(view.engine(), &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& errors) {
                             for (const QQmlError& e : errors) warnings << e.toString();
                         });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(800, 652);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/zodo_vpn/VoveZaz.qml")));
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        router.go(QStringLiteral("/subscription"));
        awaitTask(purchase.initializeSubscriptionPlan());
    }
    ~CommerceRoadTest() override {
        delete card;
        view.setSource(QUrl());
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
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
        scrollIntoView(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }
    // A popup taller than the window scrolls: bring the item into its view first.
    void scrollIntoView(QQuickItem* item) {
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->inherits("QQuickFlickable") || !up->property("interactive").toBool()) continue;
            const QPointF top = item->mapToItem(up, QPointF(0, 0));
            if (top.y() >= 0 && top.y() + item->height() <= up->height()) return;
            auto* content = up->property("contentItem").value<QQuickItem*>();
            const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = up->property("contentHeight").toReal() - up->height();
            up->setProperty("contentY", std::clamp(y + item->height() - up->height(), 0.0, most));
            settle();
            return;
        }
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
    QStringList warnings;
    QQuickView view;
    QQuickItem* card = nullptr;
};

TEST_F(CommerceRoadTest, AnUnregisteredUserSignsInFirstWithTheProductAlreadyStored) {
    ASSERT_FALSE(info.state().isRegisteredUser);
    const SubscriptionPlanModel legend = planOf("legend365days");
    QQuickItem* planCard = showCard("PlanCard", "plan", QVariant::fromValue(legend));
    ASSERT_NE(planCard, nullptr);
    EXPECT_EQ(find("productButtonBuy"), nullptr) << "not the chosen plan: no button";

    click(planCard);
    ASSERT_TRUE(pumpUntil([&] { return find("productButtonBuy") != nullptr; }));
    EXPECT_EQ(purchase.state().selectedPlan->callback, "legend365days");
    EXPECT_EQ(textOf(find("buttonLabel")), "SELECT");

    // What was stored when the sign-in page came up.
    std::optional<PurchasedProduct> storedAtSignIn;
    QObject::connect(&router, &AppRouter::stackChanged, &router, [&] {
        if (router.currentLocation() == "/auth" && !storedAtSignIn)
            storedAtSignIn = purchase.state().purchasedProduct;
    });
    click(find("productButtonBuy"));
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/auth"; }));
    ASSERT_TRUE(storedAtSignIn);
    EXPECT_EQ(callbackOf(*storedAtSignIn), "legend365days");
    EXPECT_EQ(sl.get<AuthCubit>().state().screenMode, AuthScreenMode::beforePurchase);
    EXPECT_TRUE(topPopup().isEmpty());
}

TEST_F(CommerceRoadTest, ARegisteredUserConsentsOnceThenChoosesTheMethodAndPays) {
    signIn();
    ASSERT_FALSE(info.state().acceptedTos);
    awaitTask(purchase.loadWhiteListPackages());
    ASSERT_FALSE(purchase.state().packages.isEmpty());
    const WhitelistPackageModel package = purchase.state().packages.first();
    showCard("PackageCard", "whitelistPackage", QVariant::fromValue(package));
    ASSERT_NE(find("productButtonBuy"), nullptr) << "the first package is selected";
    EXPECT_EQ(textOf(find("buttonLabel")), "BUY PACKAGE");

    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForPopup("TosPopup"));
    hideCard();
    EXPECT_EQ(callbackOf(*purchase.state().purchasedProduct), package.callback);
    ASSERT_TRUE(pumpUntil([&] { return find("tosAgreeButton") != nullptr; }));
    click(find("tosAgreeButton"));
    ASSERT_TRUE(waitForPopup("SelectPaymentMethodPopup"));
    EXPECT_TRUE(info.state().acceptedTos);
    EXPECT_EQ(requestsTo("POST", "/accept-tos/"), 1);
    EXPECT_EQ(router.stack().size(), 2) << "the consent popup is gone, one popup over the page";
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_0") != nullptr; }));
    payWithForeignCard();
    EXPECT_EQ(requestsTo("POST", "/payment/whitelist-packets/stripe/create"), 1);

    // The next purchase goes straight to the methods.
    card->setVisible(true);
    purchase.resetPaymentLink();
    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForPopup("SelectPaymentMethodPopup"));
    EXPECT_EQ(requestsTo("POST", "/accept-tos/"), 1);
}

TEST_F(CommerceRoadTest, APlanCardOfARegisteredAccountConfirmsTheChangeBeforePaying) {
    signIn();
    ASSERT_EQ(info.state().plan->callback, "premium365days");
    const SubscriptionPlanModel legend = planOf("legend365days");
    purchase.selectPlan(legend);
    showCard("PlanCard", "plan", QVariant::fromValue(legend));
    EXPECT_EQ(textOf(find("buttonLabel")), "UPGRADE PLAN");

    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForPopup("ChangePlanPopup"));
    hideCard();
    EXPECT_EQ(callbackOf(*purchase.state().purchasedProduct), "legend365days");
    ASSERT_TRUE(pumpUntil([&] { return find("imagePopupMainButton") != nullptr; }));
    EXPECT_EQ(textOf(find("imagePopupTitle")), "UPGRADE PLAN");
    EXPECT_EQ(textOf(find("imagePopupText")), "Your current plan «Premium»");
    EXPECT_EQ(textOf(find("productPriceAmount")), "5990");

    // Terms not accepted yet: the consent comes before the methods.
    click(find("imagePopupMainButton"));
    ASSERT_TRUE(waitForPopup("TosPopup"));
    EXPECT_EQ(router.stack().size(), 2);
    ASSERT_TRUE(pumpUntil([&] { return find("tosAgreeButton") != nullptr; }));
    click(find("tosAgreeButton"));
    ASSERT_TRUE(waitForPopup("SelectPaymentMethodPopup"));
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_0") != nullptr; }));
    payWithForeignCard();
    EXPECT_EQ(requestsTo("POST", "/payment/stripe/create"), 1);

    // With the terms accepted the confirmation leads to the methods at once.
    router.go("/subscription");
    purchase.resetPaymentLink();
    card->setVisible(true);
    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForPopup("ChangePlanPopup"));
    hideCard();
    ASSERT_TRUE(pumpUntil([&] { return find("imagePopupMainButton") != nullptr; }));
    click(find("imagePopupMainButton"));
    EXPECT_TRUE(waitForPopup("SelectPaymentMethodPopup"));
}

TEST_F(CommerceRoadTest, ACancelledRenewalIsRestoredAndTheSubscriptionReloaded) {
    signIn();
    ASSERT_TRUE(awaitTask(info.cancelSubscription()));
    awaitTask(info.initializeActualSubscriptionInfo());
    ASSERT_FALSE(info.state().isRecurring);
    const SubscriptionPlanModel current = *info.state().plan;
    showCard("PlanCard", "plan", QVariant::fromValue(current),
             "isInfoView: true; showButton: true");
    EXPECT_EQ(textOf(find("buttonLabel")), "RESTORE SUBSCRIPTION");
    app.backend.setDelay("/payment/renew_recurring_subscription", 300);
    const int loads = requestsTo("GET", "/subscription");

    click(find("productButtonBuy"));
    EXPECT_TRUE(find("productButtonBuy")->property("isLoading").toBool());
    ASSERT_TRUE(pumpUntil([&] { return info.state().isRecurring; }));
    EXPECT_EQ(requestsTo("POST", "/payment/renew_recurring_subscription"), 1);
    EXPECT_GT(requestsTo("GET", "/subscription"), loads);
    EXPECT_TRUE(pumpUntil([&] { return textOf(find("buttonLabel")) == "RENEW SUBSCRIPTION"; }));
    EXPECT_FALSE(find("productButtonBuy")->property("isLoading").toBool());
    EXPECT_TRUE(topPopup().isEmpty());
}

TEST_F(CommerceRoadTest, ClosingTheConsentBuysNothingAndAFailedLinkKeepsTheChoice) {
    signIn();
    const SubscriptionPlanModel legend = planOf("legend365days");
    awaitTask(purchase.setPurchasedProduct(legend));
    info.startPurchase();
    ASSERT_TRUE(waitForPopup("TosPopup"));
    router.pop();
    runUntilIdle();
    EXPECT_TRUE(topPopup().isEmpty());
    EXPECT_FALSE(info.state().acceptedTos);
    EXPECT_EQ(requestsTo("POST", "/accept-tos/"), 0);

    awaitTask(info.acceptTos());
    app.backend.setReply("POST", "/payment/{provider}/create",
                         devbackend::Reply::json(QJsonObject{{"detail", "Provider down"}}, 502));
    info.startPurchase();
    ASSERT_TRUE(waitForPopup("SelectPaymentMethodPopup"));
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_0") != nullptr; }));
    // Before the plans' region answer only the foreign methods would show; loaded, all five.
    EXPECT_NE(find("paymentMethod_2"), nullptr);
    click(findVisible(find("paymentMethod_2"), "paymentMethodButton"));
    ASSERT_TRUE(pumpUntil([&] { return find("paymentContinueButton") != nullptr; }));
    EXPECT_EQ(textOf(findVisible(find("paymentMethod_2"), "paymentMethodNote")),
              "+10 percent commission for fast payment system payments");
    click(find("paymentContinueButton"));
    ASSERT_TRUE(pumpUntil([&] { return purchase.state().errorMessage.has_value(); }));
    ASSERT_TRUE(pumpUntil([&] { return find("paymentContinueButton") != nullptr; }));
    EXPECT_EQ(topPopup(), "SelectPaymentMethodPopup");
    EXPECT_NE(findVisible(find("paymentMethod_2"), "paymentMethodNote"), nullptr)
        << "the same method stays chosen";
    EXPECT_NE(router.currentLocation(), "/webview");
}

}  // namespace

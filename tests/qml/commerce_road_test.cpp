// The purchase road through the real views against the whole app logic and the local backend:
// a card's buy button stores the product, sends an unregistered user to sign in, shows a
// registered one the consent once and then the payment methods; the chosen method's link opens
// the web view page and closing it starts the payment poll. Plan cards of a registered account
// confirm the change first; a cancelled renewal is restored.

#include "commerce_ground.h"
#include "presentation/router/popup_names.h"
#include "presentation/screens/subscription/widgets/payment_methods.h"

namespace {

using namespace commercetest;

// Takes a purchase from a card's buy button, or from info.startPurchase() directly, through the
// popups to the web view. Each stage is checked against the router's stack, the cubits' state and
// the requests the local backend recorded. The fixture adds nothing to CommerceGround, so it runs
// on the default ground with the real clock and the plans loaded. A click only starts work that
// the event loop finishes, so a test waits for a popup or button before using it. Whether the user
// is registered and has accepted the terms decides which popup comes first, so that state is set
// up before the purchase starts.
class CommerceRoadTest : public CommerceGround {};

TEST_F(CommerceRoadTest, AnUnregisteredUserSignsInFirstWithTheProductAlreadyStored) {
    ASSERT_FALSE(info.state().isRegisteredUser);
    const SubscriptionPlanModel legend = planOf("legend365days");
    QQuickItem* planCard = showCard("PlanCard", "plan", QVariant::fromValue(legend));
    ASSERT_NE(planCard, nullptr);
    // The ground loads the plans but does not select Legend, so the card starts without its
    // button; the click below makes Legend the selected plan.
    EXPECT_EQ(find("productButtonBuy"), nullptr) << "not the chosen plan: no button";

    click(planCard);
    ASSERT_TRUE(pumpUntil([&] { return find("productButtonBuy") != nullptr; }));
    EXPECT_EQ(purchase.state().selectedPlan->callback, "legend365days");
    EXPECT_EQ(textOf(find("buttonLabel")), "SELECT");

    // What was stored when the sign-in page came up.
    std::optional<PurchasedProduct> storedAtSignIn;
    // The product is read inside the router's own signal because pumpUntil may return after
    // further work has run, which would not prove that the product was stored before the sign-in
    // page appeared. The guard keeps the first value caught.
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
    // Held as a copy, so the comparison with the stored product does not depend on later changes
    // to the cubit's state.
    const WhitelistPackageModel package = purchase.state().packages.first();
    showCard("PackageCard", "whitelistPackage", QVariant::fromValue(package));
    ASSERT_NE(find("productButtonBuy"), nullptr) << "the first package is selected";
    EXPECT_EQ(textOf(find("buttonLabel")), "BUY PACKAGE");

    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kTosPopup));
    // The card sits at z 1000 over the app root and lookups start under it, so it is hidden while
    // the popups are used. It is not deleted, because the second purchase shows it again.
    hideCard();
    EXPECT_EQ(callbackOf(*purchase.state().purchasedProduct), package.callback);
    ASSERT_TRUE(pumpUntil([&] { return find("tosAgreeButton") != nullptr; }));
    click(find("tosAgreeButton"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
    EXPECT_TRUE(info.state().acceptedTos);
    EXPECT_EQ(requestsTo("POST", "/accept-tos/"), 1);
    EXPECT_EQ(router.stack().size(), 2) << "the consent popup is gone, one popup over the page";
    // Rows are named after the number of their PaymentService value. payWithForeignCard looks its
    // row up without waiting, so the methods must already be on screen, with none chosen yet.
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_0") != nullptr; }));
    payWithForeignCard();
    EXPECT_EQ(requestsTo("POST", "/payment/whitelist-packets/stripe/create"), 1);

    // The next purchase goes straight to the methods.
    card->setVisible(true);
    // The first payment left its link in the purchase state, where payWithForeignCard compared it
    // with the opened page, so it is reset before buying again.
    purchase.resetPaymentLink();
    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
    // The count runs from the start of the test, so a total still at 1 means the second purchase
    // sent no new acceptance.
    EXPECT_EQ(requestsTo("POST", "/accept-tos/"), 1);
}

TEST_F(CommerceRoadTest, APlanCardOfARegisteredAccountConfirmsTheChangeBeforePaying) {
    signIn();
    ASSERT_EQ(info.state().plan->callback, "premium365days");
    const SubscriptionPlanModel legend = planOf("legend365days");
    // Selecting through the cubit replaces the click on the card, so the buy button is there as
    // soon as the card is shown.
    purchase.selectPlan(legend);
    showCard("PlanCard", "plan", QVariant::fromValue(legend));
    EXPECT_EQ(textOf(find("buttonLabel")), "UPGRADE PLAN");

    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kChangePlanPopup));
    hideCard();
    EXPECT_EQ(callbackOf(*purchase.state().purchasedProduct), "legend365days");
    ASSERT_TRUE(pumpUntil([&] { return find("imagePopupMainButton") != nullptr; }));
    EXPECT_EQ(textOf(find("imagePopupTitle")), "UPGRADE PLAN");
    EXPECT_EQ(textOf(find("imagePopupText")), "Your current plan «Premium»");
    EXPECT_EQ(textOf(find("productPriceAmount")), "5990");

    // Terms not accepted yet: the consent comes before the methods.
    click(find("imagePopupMainButton"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kTosPopup));
    // Two entries are the page and one popup: the consent has taken the place of the plan-change
    // popup instead of stacking on it.
    EXPECT_EQ(router.stack().size(), 2);
    ASSERT_TRUE(pumpUntil([&] { return find("tosAgreeButton") != nullptr; }));
    click(find("tosAgreeButton"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_0") != nullptr; }));
    payWithForeignCard();
    // A plan is paid through this path, while a package goes through
    // /payment/whitelist-packets/stripe/create.
    EXPECT_EQ(requestsTo("POST", "/payment/stripe/create"), 1);

    // With the terms accepted the confirmation leads to the methods at once.
    router.go("/subscription");
    purchase.resetPaymentLink();
    card->setVisible(true);
    click(find("productButtonBuy"));
    ASSERT_TRUE(waitForTopPopup(PopupNames::kChangePlanPopup));
    hideCard();
    ASSERT_TRUE(pumpUntil([&] { return find("imagePopupMainButton") != nullptr; }));
    click(find("imagePopupMainButton"));
    EXPECT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
}

TEST_F(CommerceRoadTest, ACancelledRenewalIsRestoredAndTheSubscriptionReloaded) {
    signIn();
    ASSERT_TRUE(awaitTask(info.cancelSubscription()));
    // The reload brings the cancelled state into the cubit; the card below takes its plan from
    // that state.
    awaitTask(info.initializeActualSubscriptionInfo());
    ASSERT_FALSE(info.state().isRecurring);
    const SubscriptionPlanModel current = *info.state().plan;
    showCard("PlanCard", "plan", QVariant::fromValue(current),
             "isInfoView: true; showButton: true");
    EXPECT_EQ(textOf(find("buttonLabel")), "RESTORE SUBSCRIPTION");
    // The reply is held for 300 ms so that the loading state, read straight after the click
    // without a wait, is still there to be seen.
    app.backend.setDelay("/payment/renew_recurring_subscription", 300);
    // Signing in and the reload above have already asked for the subscription, so only growth over
    // this number shows a reload after the renewal.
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
    // Storing the product by hand stands in for the buy button, so startPurchase begins at the
    // consent without a card on screen.
    awaitTask(purchase.setPurchasedProduct(legend));
    info.startPurchase();
    ASSERT_TRUE(waitForTopPopup(PopupNames::kTosPopup));
    router.pop();
    // An absence cannot be waited for, so pending work is run to its end before checking that no
    // other popup followed.
    runUntilIdle();
    EXPECT_TRUE(topPopup().isEmpty());
    EXPECT_FALSE(info.state().acceptedTos);
    EXPECT_EQ(requestsTo("POST", "/accept-tos/"), 0);

    awaitTask(info.acceptTos());
    // The {provider} placeholder lets one failing reply serve whichever method is chosen. It must
    // be in place before "continue" asks for the link.
    app.backend.setReply("POST", "/payment/{provider}/create",
                         devbackend::Reply::json(QJsonObject{{"detail", "Provider down"}}, 502));
    info.startPurchase();
    ASSERT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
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
    EXPECT_EQ(topPopup(), PopupNames::kSelectPaymentMethodPopup);
    EXPECT_NE(findVisible(find("paymentMethod_2"), "paymentMethodNote"), nullptr)
        << "the same method stays chosen";
    EXPECT_NE(router.currentLocation(), "/webview");
}

// In the app's window, whichever method is chosen (the longest note is the cryptocurrency's, in
// Russian), "continue" stays wholly in view without scrolling, and a scroll bar beside the
// methods never covers their icons.
TEST_F(CommerceRoadTest, ContinueStaysInViewAndTheScrollBarBesideTheMethods) {
    // The layout checks below hold for this window size only, so a changed default must fail here
    // first.
    ASSERT_EQ(view.size(), QSize(800, 652));
    signIn();
    awaitTask(info.acceptTos());
    awaitTask(purchase.setPurchasedProduct(planOf("legend365days")));
    info.startPurchase();
    ASSERT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_0") != nullptr; }));
    QQuickItem* popup = get(popupEntry(PopupNames::kSelectPaymentMethodPopup));
    ASSERT_NE(popup, nullptr);
    // The item's full rectangle in scene coordinates. Where shownRect equals it, no part of the
    // item is cut off.
    const auto whole = [](const QQuickItem* item) {
        return item->mapRectToScene(item->boundingRect());
    };
    // The popup stays open while the language changes, so rows and button are looked up again on
    // each pass: 2 languages by 5 methods, 10 layouts.
    for (const int language : {0, 1}) {
        awaitTask(sl.get<LanguageCubit>().setLanguage(language));
        const QList<PaymentMethod> methods = PaymentMethods::offered(true, false, language == 1);
        ASSERT_EQ(methods.size(), 5);
        for (const PaymentMethod& method : methods) {
            SCOPED_TRACE(method.title.toStdString());
            QQuickItem* row = get(
                QStringLiteral("paymentMethod_%1").arg(static_cast<int>(method.provider)), popup);
            ASSERT_NE(row, nullptr);
            click(findVisible(row, "paymentMethodButton"));
            ASSERT_TRUE(pumpUntil([&] { return find("paymentContinueButton", popup) != nullptr; }));
            // Choosing a method brings up its note and moves the layout, which must come to rest
            // before anything is measured.
            settle();
            QQuickItem* proceed = find("paymentContinueButton", popup);
            EXPECT_EQ(textOf(findVisible(proceed, "buttonLabel")),
                      language == 1 ? "ПРОДОЛЖИТЬ" : "CONTINUE");
            EXPECT_EQ(testsupport::shownRect(proceed), whole(proceed))
                << "\"continue\" is out of sight";
            // Scrolled back to the top as the popup opens, it is still there.
            if (QQuickItem* content = find("customPopupContent", popup)) {
                // The click habits scroll an item into view before clicking, so the popup may have
                // moved; at offset 0 the button has to be visible without that help.
                content->setProperty("contentY", 0);
                settle();
                EXPECT_EQ(testsupport::shownRect(proceed), whole(proceed));
            }
            if (QQuickItem* bar = find("customPopupScrollBar", popup)) {
                for (QQuickItem* icon : findAll("paymentMethodBrand", popup)) {
                    // The icons of all rows are checked, not just the chosen one. Rectangles that
                    // only touch do not intersect: an icon ending at x = 300 passes beside a bar
                    // starting at 300, but not beside one starting at 299.
                    EXPECT_FALSE(whole(icon).intersects(whole(bar)))
                        << "the scroll bar covers an icon";
                }
            }
        }
    }
}

}  // namespace

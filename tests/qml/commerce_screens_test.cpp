// The tariff, subscription-management, account-panel, promo-code, traffic and product pages in
// the app root over the whole app logic and the local backend: what each shows for the account
// and the plans, what its buttons do, and that leaving the tariff and traffic pages puts the
// default selection back.

#include "commerce_ground.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/router/popup_names.h"
#include "routes_payment.h"

namespace {

using namespace commercetest;

// Each test opens routes of the running app, clicks items found by their object name, and checks
// both what the page shows and what the shared purchase, info and router objects hold. Plans are
// absent until loadPlans() is called, so its place before or after opening a page is part of what
// a test checks. Changes reach the page asynchronously: a test waits for a condition before
// reading on, and lets time pass or the page settle before claiming that something did not happen.
// Where a state is hard to reach through the interface, seed() puts it in place directly.
class CommerceScreensTest : public CommerceGround {
protected:
    CommerceScreensTest() : CommerceGround(Ground::pages) {}
    // Other buttons on the page have a child called buttonLabel too, so each visible label is
    // traced up through its parents and kept if one of them is a period button. The result follows
    // the order in which the labels are found.
    QStringList periodLabels() {
        QStringList labels;
        for (QQuickItem* item : findAllVisible(view.rootObject(), "buttonLabel")) {
            for (QQuickItem* up = item; up; up = up->parentItem()) {
                if (up->objectName().startsWith("periodButton_")) {
                    labels << textOf(item);
                    break;
                }
            }
        }
        return labels;
    }
    // Gives an empty string while no plan is chosen, so it can be polled in a wait without
    // dereferencing a missing plan.
    QString selectedCallback() const {
        return purchase.state().selectedPlan ? purchase.state().selectedPlan->callback : QString();
    }
};

TEST_F(CommerceScreensTest, TariffScreenFiltersByPeriodAndPutsTheDefaultBackWhenLeft) {
    router.go("/subscription");
    ASSERT_TRUE(waitFor("subscriptionScreen"));
    EXPECT_TRUE(periodLabels().isEmpty()) << "no plans yet";
    EXPECT_NE(find("planListLoader"), nullptr);
    EXPECT_EQ(textOf(find("refundGuaranteeText")), "30-day money-back guarantee");

    // Loaded after the page is open, so that the switch from the loader to the cards is seen on a
    // living page.
    loadPlans();
    ASSERT_TRUE(waitUntil([&] { return find("planListLoader") == nullptr; }));
    // The monthly button comes first here, so the period chosen by default is 30 and not the
    // longest one.
    EXPECT_EQ(periodLabels(), (QStringList{"1 MONTH", "1 YEAR"}))
        << "one button per period, named after its dearest plan";
    EXPECT_EQ(purchase.state().selectedPeriodFilter, 30);
    EXPECT_EQ(findAllVisible(view.rootObject(), "planCard").size(), 2);
    EXPECT_EQ(findAllVisible(view.rootObject(), "productButtonBuy").size(), 1)
        << "only the chosen plan offers its button";

    click(find("periodButton_365"));
    ASSERT_TRUE(waitUntil([&] { return purchase.state().selectedPeriodFilter == 365; }));
    // Choosing a period also chooses a plan in it, so the old choice of a 30-day plan does not
    // linger behind the 365-day cards.
    EXPECT_EQ(selectedCallback(), "premium365days") << "the period's second plan";
    EXPECT_EQ(textOf(findVisible(find("productButtonBuy"), "buttonLabel")).isEmpty(), false);

    // Leaving puts the first period and the account's plan back, 300 ms later.
    router.go("/settings");
    // The two waits lie on either side of the delay: at 200 ms the filter must still be 365, at
    // 400 ms it must be 30 again.
    pass(200ms);
    EXPECT_EQ(purchase.state().selectedPeriodFilter, 365);
    pass(200ms);
    EXPECT_EQ(purchase.state().selectedPeriodFilter, 30) << "the first period of the plan map";
    EXPECT_EQ(selectedCallback(), "simple30days");

    // The same after the close icon of a pushed tariff page.
    router.push("/subscription");
    ASSERT_TRUE(waitFor("subscriptionScreen"));
    click(find("periodButton_365"));
    ASSERT_TRUE(waitUntil([&] { return purchase.state().selectedPeriodFilter == 365; }));
    // This time the page is left by popping it instead of by going to another route, so the reset
    // must hang on leaving the page and not on one way of doing so.
    click(findVisible(find("subscriptionHeader"), "screenHeaderClose"));
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));
    EXPECT_TRUE(waitUntil([&] { return purchase.state().selectedPeriodFilter == 30; }));
}

// An account on a yearly plan: the page opens on that plan; after leaving it shows the first
// period (monthly) with one of its cards chosen, outlined and offering its button.
TEST_F(CommerceScreensTest, ComingBackToTheTariffsShowsAChosenCard) {
    signIn();
    loadPlans();
    // What follows needs an account plan outside the first period; with a 30-day plan, opening on
    // the account's plan and coming back to the first period would look alike.
    ASSERT_EQ(purchase.state().currentPlan->callback, "premium365days");
    // Counts a card as chosen if it is marked selected and also shows its buy button. Comparing
    // the whole list with one callback then proves that this card has both and no other card does.
    const auto chosenCards = [&] {
        QStringList chosen;
        for (QQuickItem* card : findAllVisible(view.rootObject(), "planCard"))
            if (card->property("isSelected").toBool() && findVisible(card, "productButtonBuy"))
                chosen << card->property("plan").value<SubscriptionPlanModel>().callback;
        return chosen;
    };

    router.go("/subscription");
    ASSERT_TRUE(waitFor("planCard"));
    settle();
    EXPECT_EQ(purchase.state().selectedPeriodFilter, 365);
    EXPECT_EQ(chosenCards(), QStringList{"premium365days"});

    router.go("/settings");
    // Longer than the 300 ms reset delay, so the page is opened again after the default selection
    // is back.
    pass(400ms);
    router.go("/subscription");
    ASSERT_TRUE(waitFor("planCard"));
    settle();
    EXPECT_EQ(purchase.state().selectedPeriodFilter, 30);
    EXPECT_EQ(chosenCards(), QStringList{"simple30days"}) << "the first period's second plan";
    EXPECT_EQ(findAllVisible(view.rootObject(), "productButtonBuy").size(), 1);
}

// The page is centred on its content: choosing another card (which lists its conditions in
// full and carries the button) moves neither the header nor the cards.
TEST_F(CommerceScreensTest, ChoosingACardMovesNothingOnThePage) {
    loadPlans();
    router.go("/subscription");
    ASSERT_TRUE(waitFor("planCard"));
    for (const int period : {30, 365}) {
        SCOPED_TRACE(period);
        click(find(QStringLiteral("periodButton_%1").arg(period)));
        ASSERT_TRUE(waitUntil([&] { return purchase.state().selectedPeriodFilter == period; }));
        settle();
        const QList<QQuickItem*> cards = findAllVisible(view.rootObject(), "planCard");
        // With a single card there would be no other card to choose, and the position check would
        // prove nothing.
        ASSERT_GE(cards.size(), 2);
        // Scene positions of the header and then of each card, taken once the layout has come to
        // rest. Reading them earlier could catch the page halfway through a change.
        const auto tops = [&] {
            settle();
            QList<double> list{find("subscriptionHeader")->mapToScene(QPointF(0, 0)).y()};
            for (QQuickItem* card : cards) list << card->mapToScene(QPointF(0, 0)).y();
            return list;
        };
        const QList<double> before = tops();
        for (QQuickItem* card : cards) {
            const QString callback = card->property("plan").value<SubscriptionPlanModel>().callback;
            click(card);
            // Waits until the click has taken effect; without it the positions could be compared
            // before the newly chosen card has grown. Clicking a card that is already chosen
            // passes at once.
            ASSERT_TRUE(waitUntil([&] { return selectedCallback() == callback; }));
            // The comparison is exact, so a shift by a fraction of a pixel fails too.
            EXPECT_EQ(tops(), before) << callback.toStdString();
        }
    }
}

TEST_F(CommerceScreensTest, TheActionUnderThePlansFollowsTheAccount) {
    loadPlans();
    router.go("/subscription");
    ASSERT_TRUE(waitFor("subscriptionExtraAction"));
    QQuickItem* action = find("subscriptionExtraAction");
    EXPECT_EQ(textOf(findVisible(action, "buttonLabel")), "ALREADY HAVE A SUBSCRIPTION? LOG IN");
    click(action);
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/auth"; }));
    // The link must open the sign-in page in restore mode, since the person says they already have
    // a subscription.
    EXPECT_EQ(sl.get<AuthCubit>().state().screenMode, AuthScreenMode::restore);

    signIn();
    router.go("/subscription");
    ASSERT_TRUE(waitFor("subscriptionExtraAction"));
    // Looked up again because the route was left in between, and the pointer from the first visit
    // may belong to a page that is gone.
    action = find("subscriptionExtraAction");
    EXPECT_EQ(textOf(findVisible(action, "buttonLabel")), "CANCEL SUBSCRIPTION");
    click(action);
    EXPECT_TRUE(waitForTopPopup(PopupNames::kUnSubscriptionReasonsPopup));
    // Takes the reasons popup away, so that the later click lands on the page and not on the
    // popup.
    router.pop();

    // A renewal turned off elsewhere, once the account's own loads have answered (one still on
    // the network would put the backend's answer back over it).
    ASSERT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
    runUntilIdle();
    // Changes renewal alone and keeps the rest of the signed-in account, so the change from
    // cancelling to tariff details can come from nothing else.
    info.seed(info.state().copyWith({.isRecurring = false}));
    settle();
    action = find("subscriptionExtraAction");
    EXPECT_EQ(textOf(findVisible(action, "buttonLabel")), "MORE ABOUT TARIFFS");
    click(action);
    // The button opens an outside address; the launched list records it, and the check looks at
    // its ending, which leaves the host open.
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_TRUE(launched.first().endsWith("purchase")) << launched.first().toStdString();
}

TEST_F(CommerceScreensTest, TheCurrentPlanFollowsASignInAndAPaymentWithoutARestart) {
    const auto currentCallback = [&] {
        return purchase.state().currentPlan ? purchase.state().currentPlan->callback : QString();
    };
    // Reads the plan from the card on the page, not from the state, so a state that changes
    // without the page following is noticed. Gives an empty string while the card is absent.
    const auto shownPlan = [&] {
        QQuickItem* card = find("currentPlanCard");
        return card ? card->property("plan").value<SubscriptionPlanModel>().callback : QString();
    };
    // A guest on the trial, the plans loaded as at home's start.
    awaitTask(info.initializeActualSubscriptionInfo());
    loadPlans();
    ASSERT_EQ(currentCallback(), "simple30days");
    router.go("/subscription_manage");
    ASSERT_TRUE(waitFor("currentPlanCard"));
    ASSERT_EQ(shownPlan(), "simple30days");

    // Signed in: the account's plan, on the page already shown.
    signIn();
    // There is no navigation between signing in and this wait: the card that showed simple30days
    // has to change in place.
    EXPECT_TRUE(waitUntil([&] { return shownPlan() == "premium365days"; }))
        << shownPlan().toStdString();
    EXPECT_EQ(currentCallback(), "premium365days");

    // Paid for Legend (on the provider's page, left out here): once the poll sees the payment
    // paid, the page says so too.
    devbackend::setPaymentOutcome(app.backend, devbackend::PaymentOutcome::paid);
    awaitTask(purchase.setPurchasedProduct(planOf("legend365days")));
    // Asks the repository for a link directly, which gives a real payment id without going through
    // the payment popup.
    const PaymentLink link = awaitTask(
        sl.get<PaymentRepository>().generatePaymentLink("legend365days", PaymentService::stripe));
    ASSERT_TRUE(link.paymentId);
    // The id has to be in the state before the timer starts, as the steps of the purchase that
    // lead up to it are skipped here.
    purchase.seed(purchase.state().copyWith({.paymentId = link.paymentId}));
    purchase.startCheckPaymentTimer();
    EXPECT_TRUE(waitUntil([&] { return shownPlan() == "legend365days"; }))
        << shownPlan().toStdString();
    // The account info must hold the new plan as well; a page fed from the purchase state alone
    // would pass the check above and still disagree with it.
    EXPECT_EQ(info.state().plan->callback, "legend365days");
}

TEST_F(CommerceScreensTest, DiscountBoxShowsWhileTheCountdownRunsAndItsEndClearsTheFlag) {
    loadPlans();
    DiscountTimerCubit& timer = sl.get<DiscountTimerCubit>();
    info.seed(info.state().copyWith({.haveDiscount = true}));
    router.go("/subscription");
    ASSERT_TRUE(waitFor("subscriptionScreen"));
    EXPECT_EQ(find("timerDiscountBox"), nullptr) << "the flag alone shows nothing";

    // The countdown is set by hand to 2, 1 and 0 seconds, so the test need not wait for real time.
    // One second left must keep the flag, and zero must clear it and take the box away.
    timer.seed(DiscountTimerState{std::chrono::seconds(2)});
    ASSERT_TRUE(waitFor("timerDiscountBox"));
    EXPECT_EQ(textOf(find("timerDiscountTitle")), "DISCOUNT");
    EXPECT_EQ(textOf(find("timerDiscountSubtitle")), "ON PURCHASE");
    timer.seed(DiscountTimerState{std::chrono::seconds(1)});
    EXPECT_TRUE(info.state().haveDiscount);
    timer.seed(DiscountTimerState{std::chrono::seconds(0)});
    ASSERT_TRUE(waitUntil([&] { return !info.state().haveDiscount; }));
    EXPECT_TRUE(waitUntil([&] { return find("timerDiscountBox") == nullptr; }));
}

TEST_F(CommerceScreensTest, ManagementScreenIsEmptyUntilThePlansAreLoaded) {
    signIn();
    router.go("/subscription_manage");
    // Waits for the route and not for an item, because the page is expected to show none yet.
    // Settling afterwards gives the header a chance to appear before its absence is checked.
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/subscription_manage"; }));
    settle();
    EXPECT_EQ(find("subscriptionManageHeader"), nullptr);
    // Loaded while the page is open: it has to fill in by itself, without being entered again.
    loadPlans();
    EXPECT_TRUE(waitFor("subscriptionManageHeader"));
    EXPECT_NE(find("maxPlanCard"), nullptr);
}

TEST_F(CommerceScreensTest, ManagementEntryPopupFollowsRenewalAndPlan) {
    signIn();
    loadPlans();
    struct Case {
        const char* name;
        bool recurring;
        const char* plan;
        QString popup;
    };
    // The popup rules seen through the real page. Between the two renewing rows just the plan
    // differs, so it alone decides whether the offer appears.
    const Case cases[] = {
        {"no renewal", false, "premium365days", PopupNames::kRestoreSubscriptionPopup},
        {"renewing premium", true, "premium365days", PopupNames::kMaximumProtectionPlanPopup},
        {"renewing legend", true, "legend365days", ""},
    };
    for (const Case& c : cases) {
        // Finds the loaded plan by its callback across the period groups. If none matches, the
        // model keeps its default values, so the callbacks in the table have to exist in the
        // backend's plans.
        SubscriptionPlanModel current;
        for (const PlanGroup& group : purchase.state().plans)
            for (const SubscriptionPlanModel& p : group.plans)
                if (p.callback == c.plan) current = p;
        // Must come before the route is opened, as the popup is chosen on entering the screen.
        info.seed(info.state().copyWith({.plan = current, .isRecurring = c.recurring}));
        router.go("/subscription_manage");
        ASSERT_TRUE(waitFor("subscriptionManageHeader")) << c.name;
        // Gives a popup time to open; otherwise the row that expects none would pass simply
        // because it looked too soon.
        pass(100ms);
        EXPECT_EQ(topPopup(), c.popup) << c.name;
        if (!topPopup().isEmpty()) router.pop();
        // Leaves the page so that the next row enters it afresh and gets its own popup decision.
        router.go("/settings");
        settle();
    }
}

TEST_F(CommerceScreensTest, ManagingModeShowsTheDateAndTheRestoreButton) {
    signIn();
    loadPlans();
    info.seed(info.state().copyWith({.isRecurring = false}));
    router.go("/subscription_manage");
    ASSERT_TRUE(waitForTopPopup(PopupNames::kRestoreSubscriptionPopup));
    // Closes the restore popup so that the clicks below reach the page under it.
    router.pop();
    QQuickItem* header = find("subscriptionManageHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(textOf(findVisible(header, "screenHeaderTitle")), "Subscription");
    // Outside managing mode the card is informative: no date note and no button, even with renewal
    // off.
    EXPECT_EQ(find("currentPlanNote"), nullptr);
    EXPECT_EQ(findVisible(find("currentPlanCard"), "productButtonBuy"), nullptr);

    click(find("managingButton"));
    ASSERT_TRUE(waitFor("currentPlanNote"));
    EXPECT_EQ(textOf(findVisible(header, "screenHeaderTitle")), "Manage subscription");
    EXPECT_EQ(find("managingButton"), nullptr);
    // Just the prefix is compared, because the date comes from the account's data. With renewal
    // off the wording must be the expiry one, not the next write-off.
    EXPECT_TRUE(textOf(find("currentPlanNote")).startsWith("Expires "));
    QQuickItem* restore = findVisible(find("currentPlanCard"), "productButtonBuy");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(textOf(findVisible(restore, "buttonLabel")), "RESTORE SUBSCRIPTION");

    // The close icon only leaves managing mode; then it closes the page.
    router.push("/subscription_manage");
    ASSERT_TRUE(waitForTopPopup(PopupNames::kRestoreSubscriptionPopup));
    router.pop();
    // The page opened by go() and the pushed one are now both in the stack, which is the starting
    // point for telling the two uses of the close icon apart.
    ASSERT_TRUE(waitUntil([&] { return router.stack().size() == 2; }));
    // The pushed page starts outside managing mode, although the page below it was left in that
    // mode, so the button is there again.
    click(find("managingButton"));
    ASSERT_TRUE(waitFor("currentPlanNote"));
    click(findVisible(find("subscriptionManageHeader"), "screenHeaderClose"));
    EXPECT_TRUE(waitUntil([&] { return find("currentPlanNote") == nullptr; }));
    // The first close must not touch the stack; the second one takes it from 2 to 1.
    EXPECT_EQ(router.stack().size(), 2);
    click(findVisible(find("subscriptionManageHeader"), "screenHeaderClose"));
    EXPECT_TRUE(waitUntil([&] { return router.stack().size() == 1; }));

    click(find("changePlanButton"));
    EXPECT_TRUE(waitUntil([&] { return router.currentLocation() == "/subscription"; }));
}

TEST_F(CommerceScreensTest, AccountPanelStartsWithTheAboutBlockAndOpensTheCodeEntry) {
    // Puts another block in the pane beforehand, so that finding the default afterwards proves
    // that opening the page sets it, and not that nothing had ever been chosen.
    sl.get<AdaptiveScreenCubit>().setSubscriptionWidget(PopupNames::kReferralInfo, {});
    router.go("/subscription_desktop");
    ASSERT_TRUE(waitFor("accountPanelTitle"));
    EXPECT_EQ(subscriptionPane(), "AboutUsBlock") << "the pane starts with its default";
    EXPECT_NE(find("accountCard"), nullptr);
    EXPECT_NE(find("recommendBox"), nullptr);

    click(find("enterPromocodeButton"));
    ASSERT_TRUE(waitFor("promocodeScreen"));
    EXPECT_EQ(subscriptionPane(), "PromocodeScreen");
    EXPECT_EQ(textOf(find("promocodeTitle")), "Have a promocode?");
    click(find("imagePopupClose"));
    // Closing the code entry brings the default block back; it does not leave the pane empty.
    EXPECT_TRUE(waitUntil([&] { return subscriptionPane() == "AboutUsBlock"; }));
}

TEST_F(CommerceScreensTest, TrafficPackagesLoadOnceAndTheSelectionIsResetWhenLeft) {
    loadPlans();  // the reset chooses among loaded plans and packages
    router.go("/white_list_traffic");
    ASSERT_TRUE(waitFor("trafficScreen"));
    EXPECT_NE(find("packageListLoader"), nullptr) << "before the packages arrive";
    ASSERT_TRUE(
        waitUntil([&] { return findAllVisible(view.rootObject(), "packageCard").size() == 3; }));
    EXPECT_EQ(find("packageListLoader"), nullptr);
    // Counts requests at the backend, so a page that asks twice on entry is caught even though it
    // would look the same.
    EXPECT_EQ(requestsTo("GET", "/payment/whitelist-packets"), 1);
    EXPECT_EQ(findAllVisible(view.rootObject(), "productButtonBuy").size(), 1);

    // Picks the last package because the reset chooses the first; the change back is then visible.
    purchase.selectPackage(purchase.state().packages.last());
    router.go("/settings");
    pass(400ms);
    EXPECT_EQ(purchase.state().selectedPackage->callback,
              purchase.state().packages.first().callback);

    router.push("/white_list_traffic");
    ASSERT_TRUE(waitFor("trafficScreen"));
    settle();
    EXPECT_EQ(find("packageListLoader"), nullptr) << "later visits show them at once";
    // Leaves time for a second request to arrive before the count is checked; it must still be 1
    // from the first visit.
    pass(100ms);
    EXPECT_EQ(requestsTo("GET", "/payment/whitelist-packets"), 1);
    purchase.selectPackage(purchase.state().packages.last());
    // The same reset as above, now after the header's close icon pops the pushed page.
    click(findVisible(find("trafficHeader"), "screenHeaderClose"));
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));
    EXPECT_TRUE(waitUntil([&] {
        return purchase.state().selectedPackage->callback ==
               purchase.state().packages.first().callback;
    }));
}

TEST_F(CommerceScreensTest, AFailedPackageLoadKeepsTheLoader) {
    // Installed before the page opens, since entering it starts the load.
    app.backend.setReply("GET", "/payment/whitelist-packets",
                         devbackend::Reply::json(QJsonObject{{"detail", "down"}}, 500));
    router.go("/white_list_traffic");
    ASSERT_TRUE(waitFor("trafficScreen"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo("GET", "/payment/whitelist-packets") == 1; }));
    // The wait above ends when the request has reached the backend, not when its answer has been
    // handled. The extra time lets the failure arrive, so the loader is checked after it and not
    // before.
    pass(500ms);
    EXPECT_NE(find("packageListLoader"), nullptr);
}

TEST_F(CommerceScreensTest, ProductPagesByKeyAndTheNotifyButton) {
    struct Case {
        const char* key;
        const char* name;
    };
    for (const Case& c :
         {Case{"private_email", "Private Email"}, Case{"virtual_numbers", "Virtual Numbers"},
          Case{"password_manager", "Password Manager"}, Case{"dedicated_ip", "Dedicated IP"},
          Case{"leak_alerts", "Leak Alerts"}, Case{"unknown", ""}}) {
        // Each product is pushed on top of the settings page and not on the previous product, so
        // one close at the end leads back to settings.
        router.go("/settings");
        router.push(QStringLiteral("/product_details/") + c.key);
        ASSERT_TRUE(waitFor("productDetail")) << c.key;
        settle();
        EXPECT_EQ(textOf(findVisible(find("productDetailHeader"), "screenHeaderTitle")), c.name);
        // An empty expected name marks the unknown key. That page still opens, with empty title,
        // description and status, and keeps its notify button.
        const bool known = *c.name != 0;
        EXPECT_EQ(textOf(find("productDetailDescription")).isEmpty(), !known) << c.key;
        EXPECT_EQ(textOf(find("productDetailStatus")).isEmpty(), !known) << c.key;
        EXPECT_NE(find("productDetailNotify"), nullptr) << c.key;
    }
    // The page open after the loop is the one for the unknown key, so this also shows that the
    // button works without a known product.
    click(find("productDetailNotify"));
    ASSERT_TRUE(waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first(), ApiConstant::telegramSupport());
    click(findVisible(find("productDetailHeader"), "screenHeaderClose"));
    EXPECT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));
}

}  // namespace

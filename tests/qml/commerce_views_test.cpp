// What the cards and the payment-method popup show: the offered card's red border and buy
// button, the info card's shadow without them, compact and full conditions, the discount badge
// and prices, plan names with their icons, the package title, the advantage rows, and the
// methods offered before the region is known.

#include <QColor>
#include <functional>

#include "commerce_ground.h"
#include "presentation/theme/app_theme.h"
#include "presentation/router/popup_names.h"

namespace {

using namespace commercetest;

class CommerceViewsTest : public CommerceGround {
protected:
    QColor borderOf(QQuickItem* card) {
        QQuickItem* frame = findVisible(card, "productCardFrame");
        return frame
                   ? frame->property("border").value<QObject*>()->property("color").value<QColor>()
                   : QColor();
    }
    QString hint() { return sl.get<AppTheme>().theme().hintColor.name(QColor::HexArgb); }
};

TEST_F(CommerceViewsTest, OfferedInfoAndListCardsDifferInBorderButtonShadowAndConditions) {
    const SubscriptionPlanModel premium = planOf("premium365days");
    ASSERT_EQ(premium.discountAmount, 12);
    purchase.selectPlan(planOf("legend365days"));
    QQuickItem* card = showCard("PlanCard", "plan", QVariant::fromValue(premium));
    ASSERT_NE(card, nullptr);

    // In the list, not chosen: compact, hint border, no button, no shadow.
    EXPECT_EQ(borderOf(card).name(QColor::HexArgb), hint());
    EXPECT_EQ(findVisible(card, "productButtonBuy"), nullptr);
    EXPECT_EQ(findVisible(card, "productCardShadow"), nullptr);
    EXPECT_NE(findVisible(card, "productConditionsCompact"), nullptr);
    EXPECT_EQ(textOf(findVisible(card, "productCardTopLabelText")), "Popular");
    EXPECT_EQ(textOf(findVisible(card, "productDiscountText")), "-12%");
    EXPECT_EQ(textOf(findVisible(card, "productPriceAmount")), "3490");
    EXPECT_EQ(textOf(findVisible(card, "productPriceSuffix")), "RUB/year");
    EXPECT_EQ(textOf(findVisible(card, "planNameText")), "PREMIUM");
    EXPECT_NE(findVisible(card, "planNameIcon"), nullptr);

    // Chosen: offered, with red border, the button, full conditions and the shadow.
    click(card);
    ASSERT_TRUE(pumpUntil([&] { return findVisible(card, "productButtonBuy") != nullptr; }));
    EXPECT_EQ(borderOf(card), QColor(0xFFFF0633));
    EXPECT_NE(findVisible(card, "productCardShadow"), nullptr);
    EXPECT_NE(findVisible(card, "productConditionsFull"), nullptr);
    EXPECT_EQ(
        textOf(findVisible(findVisible(card, "productConditionsFull"), "productConditionText")),
        "Up to 3 devices");

    // The same card informing: no red border and no button, still the shadow.
    card->setProperty("isInfoView", true);
    settle();
    EXPECT_EQ(borderOf(card).name(QColor::HexArgb), hint());
    EXPECT_EQ(findVisible(card, "productButtonBuy"), nullptr);
    EXPECT_NE(findVisible(card, "productCardShadow"), nullptr);
    EXPECT_NE(findVisible(card, "productConditionsCompact"), nullptr);
    EXPECT_EQ(textOf(findVisible(card, "productCardTopLabelText")), "LEGEND")
        << "an info card names the period after its dearest plan";
    card->setProperty("showButton", true);
    EXPECT_NE(findVisible(card, "productButtonBuy"), nullptr);

    // Without a discount the badge goes; Russian texts follow the language.
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    card->setProperty("plan", QVariant::fromValue(planOf("legend365days")));
    settle();
    EXPECT_EQ(findVisible(card, "productDiscountText"), nullptr);
    EXPECT_EQ(textOf(findVisible(card, "productPriceAmount")), "5990");
    EXPECT_EQ(textOf(findVisible(card, "productPriceSuffix")), "РУБ/год");
    EXPECT_EQ(textOf(findVisible(card, "planNameText")), "ЛЕГЕНДА");
}

TEST_F(CommerceViewsTest, PlanNamesWithIconsAndTheFreePlan) {
    QQuickItem* name = showCard("PlanName", "showIcon", true, "type: 1");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(textOf(findVisible(name, "planNameText")), "BASE");
    EXPECT_EQ(findVisible(name, "planNameIcon"), nullptr) << "only legend and premium have one";
    name->setProperty("type", 3);
    EXPECT_EQ(textOf(findVisible(name, "planNameText")), "LEGEND");
    EXPECT_NE(findVisible(name, "planNameIcon"), nullptr);
    name->setProperty("type", QVariant());
    EXPECT_EQ(textOf(findVisible(name, "planNameText")), "");

    // The free plan is named only when asked for and the account is on it.
    name->setProperty("showFreePlan", true);
    info.seed(info.state().copyWith({.isFreePlan = true}));
    EXPECT_EQ(textOf(findVisible(name, "planNameText")), "FREE");
    info.seed(info.state().copyWith({.isFreePlan = false}));
    EXPECT_EQ(textOf(findVisible(name, "planNameText")), "");
}

TEST_F(CommerceViewsTest, PackageTitleAndAdvantageRows) {
    awaitTask(purchase.loadWhiteListPackages());
    ASSERT_FALSE(purchase.state().packages.isEmpty());
    WhitelistPackageModel package = purchase.state().packages.last();
    package.name.remove(QStringLiteral("en"));
    QQuickItem* card = showCard("PackageCard", "whitelistPackage", QVariant::fromValue(package));
    ASSERT_NE(card, nullptr);
    EXPECT_NE(findVisible(card, "packageCardIcon"), nullptr);
    EXPECT_EQ(findVisible(card, "packageCardName"), nullptr) << "no name for English";
    EXPECT_EQ(textOf(findVisible(card, "productConditionText")),
              QString::number(package.trafficGb) + " GB");
    delete card;
    this->card = nullptr;

    QQuickItem* list = showCard("PlanAdvantageList", "type", 2);
    ASSERT_NE(list, nullptr);
    QStringList texts;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == "planAdvantageText") texts << textOf(child);
            collect(child);
        }
    };
    collect(list);
    EXPECT_EQ(texts, (QStringList{"Unlimited traffic", "Ad Blocker",
                                  "From 5 up to 10 devices in subscription",
                                  "More than 100 servers", "Whitelist server - always online"}));
}

TEST_F(CommerceViewsTest, BeforeTheRegionIsKnownOnlyForeignMethodsAreOffered) {
    purchase.seed(purchase.state().copyWith({.haveRussianPaymentMethods = false}));
    info.startPurchase();
    ASSERT_TRUE(pumpUntil([&] { return topPopup() == PopupNames::kTosPopup; }));
    router.pop();
    awaitTask(info.acceptTos());
    info.startPurchase();
    ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_1") != nullptr; }));
    EXPECT_EQ(find("paymentMethod_3"), nullptr) << "no Russian card";
    QStringList titles;
    for (const char* name : {"paymentMethod_1", "paymentMethod_0"})
        titles << textOf(findVisible(find(name), "paymentMethodTitle"));
    EXPECT_EQ(titles, (QStringList{"FOREIGN CARD", "CRYPTOCURRENCY"}));

    purchase.showAllPaymentMethods();
    EXPECT_TRUE(pumpUntil([&] { return find("paymentMethod_3") != nullptr; }));
}

}  // namespace

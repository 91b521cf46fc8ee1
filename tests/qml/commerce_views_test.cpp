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
    EXPECT_EQ(textOf(findVisible(card, "productCardTopLabelText")), "1 YEAR")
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

// The consent is one text on one baseline, both languages: the words before the link and the
// underlined link itself; only a click on the link opens the terms.
TEST_F(CommerceViewsTest, TheConsentIsOneTextAndOnlyItsLinkOpensTheTerms) {
    const struct {
        int language;
        const char* before;
        const char* link;
    } cases[] = {{0, "Terms of the ", "public offer"}, {1, "Условия ", "публичной оферты"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        awaitTask(sl.get<LanguageCubit>().setLanguage(c.language));
        info.startPurchase();
        ASSERT_TRUE(pumpUntil([&] { return topPopup() == "TosPopup"; }));
        QQuickItem* consent = find("tosText");
        ASSERT_NE(consent, nullptr);
        settle();
        const QString text = consent->property("plainText").toString();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.before))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<u>") + QString::fromUtf8(c.link) + "</u>"))
            << text.toStdString();
        // One line of the title style.
        EXPECT_LT(consent->height(), 1.5 * consent->property("linePixels").toReal());

        launched.clear();
        const qreal middle = consent->height() / 2;
        ViewDriver::click(consent, Qt::LeftButton, QPointF(4, middle));
        runUntilIdle();
        EXPECT_TRUE(launched.isEmpty()) << "the words before the link open nothing";
        const qreal end = consent->property("implicitWidth").toReal();
        ViewDriver::click(consent, Qt::LeftButton, QPointF(end - 6, middle));
        ASSERT_TRUE(pumpUntil([&] { return launched.size() == 1; }));
        EXPECT_TRUE(launched.first().endsWith("/terms_of_service.pdf"))
            << launched.first().toStdString();
        router.pop();
        ASSERT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    }
}

// The chosen payment method stands out by more than its fill (faint in the dark theme): an
// accent border that no other method has, in both themes.
TEST_F(CommerceViewsTest, TheChosenPaymentMethodHasTheAccentBorder) {
    awaitTask(info.acceptTos());
    for (const int theme : {0, 1}) {
        SCOPED_TRACE(theme);
        awaitTask(sl.get<ThemeCubit>().selectThemeAt(theme));
        info.startPurchase();
        ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_1") != nullptr; }));
        const auto borderOf = [&](const char* method) {
            QQuickItem* background = findVisible(find(method), "paymentMethodBackground");
            QObject* border = background->property("border").value<QObject*>();
            return std::make_pair(border->property("color").value<QColor>(),
                                  border->property("width").toReal());
        };
        for (const char* method : {"paymentMethod_1", "paymentMethod_0", "paymentMethod_3"})
            EXPECT_NE(borderOf(method).first, QColor(0xFFFF0633)) << method << " before a choice";
        click(findVisible(find("paymentMethod_1"), "paymentMethodButton"));
        ASSERT_TRUE(pumpUntil([&] { return find("paymentContinueButton") != nullptr; }));
        EXPECT_EQ(borderOf("paymentMethod_1").first, QColor(0xFFFF0633));
        EXPECT_EQ(borderOf("paymentMethod_1").second, 2);
        for (const char* method : {"paymentMethod_0", "paymentMethod_3"})
            EXPECT_NE(borderOf(method).first, QColor(0xFFFF0633)) << method;
        router.pop();
        ASSERT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    }
}

}  // namespace

namespace {

// A mark drawn in black alone (the fast payment system's QR mark) takes the colour of the
// method's title, so that it shows on the dark theme's button too; coloured marks keep theirs.
TEST_F(CommerceViewsTest, OneColourBrandMarksTakeTheTitlesColourInEitherTheme) {
    awaitTask(info.acceptTos());
    for (const int theme : {0, 1}) {
        SCOPED_TRACE(theme);
        awaitTask(sl.get<ThemeCubit>().selectThemeAt(theme));
        info.startPurchase();
        ASSERT_TRUE(pumpUntil([&] { return find("paymentMethod_1") != nullptr; }));
        settle();
        int oneColour = 0;
        for (QQuickItem* mark : findAllVisible(view.rootObject(), "paymentMethodBrand")) {
            const QString path = mark->property("path").toString();
            const QColor title = findVisible(mark->parentItem()->parentItem(), "paymentMethodTitle")
                                     ->property("shownColor")
                                     .value<QColor>();
            if (path.endsWith("qr_code.svg")) {
                ++oneColour;
                EXPECT_FALSE(mark->property("keepColors").toBool());
                EXPECT_EQ(mark->property("tint").value<QColor>(), title);
            } else {
                EXPECT_TRUE(mark->property("keepColors").toBool()) << path.toStdString();
            }
        }
        EXPECT_EQ(oneColour, 1) << "the fast payment system's mark is offered";
        router.pop();
        ASSERT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
    }
}

}  // namespace

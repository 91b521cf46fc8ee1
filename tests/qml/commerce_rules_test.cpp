// The decision tables behind the plan and package cards and the purchase popups: labels, button
// texts, styles and actions of a plan card for each kind of account, the plan-kind names, the
// money texts, the change-plan cases and the payment methods offered.

#include <gtest/gtest.h>

#include "data/models/subscription_plan_model.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/common_widgets/product_card/plan_card_rules.h"
#include "presentation/common_widgets/product_card/plan_name_table.h"
#include "presentation/common_widgets/product_card/product_pricing.h"
#include "presentation/screens/subscription/widgets/change_plan_content.h"
#include "presentation/screens/subscription/widgets/payment_methods.h"

namespace {

// Builds a plan from the few fields these tests need. The discounted price starts equal to the
// full price, so a plan carries no discount until a test sets one. No kind is set separately:
// besides period, price and names, the callback text is all that tells a legend plan from a simple
// one.
SubscriptionPlanModel plan(const QString& callback, qint64 period, qint64 price,
                           const QString& en = {}, const QString& ru = {}) {
    SubscriptionPlanModel p;
    p.callback = callback;
    p.period = period;
    p.price = price;
    p.discountedPrice = price;
    // Without an English name the map stays empty, which is how the unnamed plans below come
    // about; a Russian name passed alone would be dropped.
    if (!en.isEmpty()) p.name = {{QStringLiteral("en"), en}, {QStringLiteral("ru"), ru}};
    return p;
}

const SubscriptionPlanModel kLegendYear =
    plan("legend365days", 365, 5990, QStringLiteral("Legend"), QStringLiteral("Легенда"));
const SubscriptionPlanModel kPremiumYear =
    plan("premium365days", 365, 3990, QStringLiteral("Premium"), QStringLiteral("Премиум"));
const SubscriptionPlanModel kPremiumMonth =
    plan("premium30days", 30, 499, QStringLiteral("Premium"), QStringLiteral("Премиум"));
const SubscriptionPlanModel kSimpleMonth =
    plan("simple30days", 30, 299, QStringLiteral("Simple"), QStringLiteral("Простой"));
// Has no names, yet it is the dearest of the 30-day plans, so it decides the info view's label for
// that whole period.
const SubscriptionPlanModel kLegendMonth = plan("legend30days", 30, 799);
// Free and unnamed as well: texts that call it "Trial" must take the word from its kind, not from
// the model.
const SubscriptionPlanModel kDemo = plan("demo", 3, 0);

// Two period groups, each ordered from the dearest plan down (5990, 3990 and 799, 499, 299). The
// order matters because the info view names a period after its first plan. No plan is selected
// here; a test that needs a chosen card sets selectedPlan itself.
PurchaseState purchaseWithPlans() {
    PurchaseState purchase;
    purchase.plans = {PlanGroup{365, {kLegendYear, kPremiumYear}},
                      PlanGroup{30, {kLegendMonth, kPremiumMonth, kSimpleMonth}}};
    return purchase;
}

// The account situations the card rules tell apart. account() turns each one into the set of flags
// the real state carries.
enum class Account {
    unregisteredDemo,
    registeredDemo,
    registeredFree,
    paidRecurring,
    paidCancelled
};

// Derives the flags from the kind alone and takes the current plan separately, so a test can pair
// them freely, such as an ended account that still holds its old plan. paidCancelled differs from
// paidRecurring just in isRecurring: both are active, registered and neither demo nor free.
SubscriptionInfoState account(Account kind, std::optional<SubscriptionPlanModel> current) {
    SubscriptionInfoState info;
    info.plan = current;
    info.isStatusActive = kind != Account::registeredFree;
    info.isRegisteredUser = kind != Account::unregisteredDemo;
    info.isDemo = kind == Account::unregisteredDemo || kind == Account::registeredDemo;
    info.isFreePlan = kind == Account::registeredFree;
    info.isRecurring = kind == Account::paidRecurring;
    return info;
}

// Turns an action into text so that a failed comparison prints a readable name. The switch has no
// default, which lets a compiler that checks enum switches point out an action added later;
// purchaseFlow leaves the switch and gets its name from the final return.
QString actionName(PlanCardAction action) {
    switch (action) {
        case PlanCardAction::given:
            return "given";
        case PlanCardAction::restore:
            return "restore";
        case PlanCardAction::changePlan:
            return "changePlan";
        case PlanCardAction::purchaseFlow:
            break;
    }
    return "purchaseFlow";
}

// One row of the decision table: the card being drawn, the account looking at it, and the look
// expected. `card` is the plan on offer, `current` the plan the account already has.
struct CardCase {
    const char* what;
    SubscriptionPlanModel card;
    Account account;
    std::optional<SubscriptionPlanModel> current;
    // Tells the rules that the card was handed its own action. The last two rows show that this
    // changes the action but not the button text.
    bool hasGivenAction;
    const char* topLabel;  // nullptr: none
    const char* button;
    bool outlined;
    const char* action;
};

// The rows fix an order of precedence for the action. A given action comes first, then restoring
// for the own plan with renewal off, then the purchase road for an unregistered user, and what
// remains opens the plan change.
TEST(PlanCardRulesTest, LabelButtonStyleAndActionFollowTheAccount) {
    // Kind and period are both compared, and being lower in either makes a card a downgrade.
    // Legend for 30 days against premium for 365 is a downgrade because of the period, and the
    // reverse pair is one too because of the kind, so swapping the two plans does not turn a
    // downgrade into an upgrade. Legend against premium, both for 365 days, is an upgrade.
    const CardCase cases[] = {
        {"no account plan: comparison 0 reads as an upgrade", kPremiumMonth, Account::paidRecurring,
         std::nullopt, false, nullptr, "Upgrade plan", false, "changePlan"},
        {"own plan, renewal off", kPremiumYear, Account::paidCancelled, kPremiumYear, false,
         "Current", "Restore subscription", false, "restore"},
        {"own plan, renewal on", kPremiumYear, Account::paidRecurring, kPremiumYear, false,
         "Current", "Renew subscription", false, "changePlan"},
        {"a lower kind", kSimpleMonth, Account::paidRecurring, kPremiumYear, false, nullptr,
         "Downgrade", true, "changePlan"},
        {"a higher kind is the best choice", kLegendYear, Account::paidRecurring, kPremiumYear,
         false, "Best choice", "Upgrade plan", false, "changePlan"},
        {"same kind, shorter period is lower", kPremiumMonth, Account::paidRecurring, kPremiumYear,
         false, nullptr, "Downgrade", true, "changePlan"},
        {"higher kind but shorter period is lower", kLegendMonth, Account::paidRecurring,
         kPremiumYear, false, nullptr, "Downgrade", true, "changePlan"},
        {"lower kind, longer period is still lower", kPremiumYear, Account::paidRecurring,
         kLegendMonth, false, "Popular", "Downgrade", true, "changePlan"},
        {"registered trial sees Select and the change popup", kLegendYear, Account::registeredDemo,
         kDemo, false, "Best choice", "Select", false, "changePlan"},
        {"unregistered trial takes the purchase road", kPremiumYear, Account::unregisteredDemo,
         kDemo, false, "Popular", "Select", false, "purchaseFlow"},
        {"free (ended) account: not current, Select", kPremiumYear, Account::registeredFree,
         kPremiumYear, false, "Popular", "Select", false, "changePlan"},
        {"a given action wins over restoring", kPremiumYear, Account::paidCancelled, kPremiumYear,
         true, "Current", "Restore subscription", false, "given"},
        {"a given action wins for an unregistered user", kSimpleMonth, Account::unregisteredDemo,
         kDemo, true, nullptr, "Select", false, "given"},
    };
    const PurchaseState purchase = purchaseWithPlans();
    for (const CardCase& c : cases) {
        // Names the row in a failure message; the checks below are EXPECTs, so one bad row does
        // not hide the others.
        SCOPED_TRACE(c.what);
        // The two flags around hasGivenAction matter: the one before it selects the info view, off
        // here, and the last one selects Russian texts. The language code is passed besides that
        // flag because plan names are looked up by code.
        const PlanCardLook look =
            PlanCardRules::look(c.card, account(c.account, c.current), purchase, false,
                                c.hasGivenAction, QStringLiteral("en"), false);
        EXPECT_EQ(look.topLabel.value_or("<none>"), c.topLabel ? c.topLabel : "<none>");
        EXPECT_EQ(look.buttonText, c.button);
        EXPECT_EQ(look.outlined, c.outlined);
        EXPECT_EQ(actionName(look.action), c.action);
    }
}

TEST(PlanCardRulesTest, RussianTextsOfTheTable) {
    const PurchaseState purchase = purchaseWithPlans();
    // Joins label and button text into one string, so each expectation below covers both at once.
    const auto russian = [&](const SubscriptionPlanModel& card, Account kind,
                             std::optional<SubscriptionPlanModel> current) {
        const PlanCardLook look = PlanCardRules::look(card, account(kind, current), purchase, false,
                                                      false, QStringLiteral("ru"), true);
        // A missing label becomes empty text here, which is why the downgrade expectation starts
        // with the bare separator.
        return look.topLabel.value_or(QString()) + " | " + look.buttonText;
    };
    EXPECT_EQ(russian(kPremiumYear, Account::paidCancelled, kPremiumYear),
              "Текущая | Вернуть подписку");
    EXPECT_EQ(russian(kPremiumYear, Account::paidRecurring, kPremiumYear),
              "Текущая | Продлить подписку");
    EXPECT_EQ(russian(kSimpleMonth, Account::paidRecurring, kPremiumYear), " | Понизить уровень");
    EXPECT_EQ(russian(kLegendYear, Account::paidRecurring, kPremiumYear),
              "Лучший выбор | Повысить уровень");
    EXPECT_EQ(russian(kPremiumYear, Account::registeredDemo, kDemo), "Популярная | Выбрать");
}

// In the info view the top label is the upper-cased name of the first plan in the card's period
// group, whichever card of that group is drawn. The account owns the premium year, a card that
// would read "Current" in the ordinary view.
TEST(PlanCardRulesTest, InfoViewNamesThePeriodByItsDearestPlan) {
    const PurchaseState purchase = purchaseWithPlans();
    const SubscriptionInfoState info = account(Account::paidRecurring, kPremiumYear);
    const auto label = [&](const SubscriptionPlanModel& card, const char* language) {
        // The Russian flag follows from the language code, so "de" asks for German names together
        // with the non-Russian fixed texts.
        return PlanCardRules::look(card, info, purchase, true, false, language,
                                   QString(language) == "ru")
            .topLabel.value_or("<none>");
    };
    // Not "Current": the info view names the period, after its first (dearest) plan.
    EXPECT_EQ(label(kPremiumYear, "en"), "LEGEND");
    EXPECT_EQ(label(kPremiumYear, "ru"), "ЛЕГЕНДА");
    // The month's dearest plan has no names at all.
    EXPECT_EQ(label(kSimpleMonth, "en"), "<none>");
    // The legend year has English and Russian names but no German one, and the label is left out
    // instead of falling back to English.
    EXPECT_EQ(label(kLegendYear, "de"), "<none>");
    // No group holds 90-day plans, so there is no first plan to take a name from.
    EXPECT_EQ(label(plan("premium90days", 90, 1000), "en"), "<none>");
}

TEST(PlanCardRulesTest, ChosenPlanPriceSuffixAndConditions) {
    PurchaseState purchase = purchaseWithPlans();
    // The card drawn below is a copy of this plan with another discounted price and discount, and
    // it must still count as chosen.
    purchase.selectedPlan = kPremiumMonth;
    const SubscriptionInfoState info = account(Account::paidRecurring, kPremiumYear);

    SubscriptionPlanModel discounted = kPremiumMonth;
    discounted.discountedPrice = 399;
    // A non-zero discount makes the card show discountedPrice, 399, instead of the full 499. The
    // percentage itself is not recalculated into a price.
    discounted.discountAmount = 20;
    PlanCardLook look =
        PlanCardRules::look(discounted, info, purchase, false, false, QStringLiteral("en"), false);
    EXPECT_TRUE(look.isChosen);
    EXPECT_EQ(look.shownPrice, 399);
    EXPECT_EQ(look.priceSuffix, "RUB/month");

    // A discount of 0 shows the full price even when the discounted price differs.
    discounted.discountAmount = 0;
    look = PlanCardRules::look(discounted, info, purchase, false, false, "en", false);
    EXPECT_EQ(look.shownPrice, 499);

    // A period of 90 days has no word of its own, so the suffix is the bare currency without a
    // slash.
    SubscriptionPlanModel odd = plan("simple90days", 90, 700);
    odd.supportedDevices = 2;
    look = PlanCardRules::look(odd, info, purchase, false, false, QStringLiteral("ru"), true);
    EXPECT_FALSE(look.isChosen);
    EXPECT_EQ(look.priceSuffix, "РУБ");
    // Stops the test before the indexing below, which would read past the end of a shorter list.
    ASSERT_EQ(look.conditions.size(), 3);
    EXPECT_EQ(look.conditions[0].text, "До 2 устройств");
    EXPECT_EQ(look.conditions[0].shortValue, "2");
    EXPECT_EQ(look.conditions[1].text, "80+ серверов");
    // The short value keeps just the figure of the condition; the third condition has no figure,
    // so its short value is empty and it relies on text and icon.
    EXPECT_EQ(look.conditions[1].shortValue, "80+");
    EXPECT_EQ(look.conditions[2].text, "Антиглушилка");
    EXPECT_EQ(look.conditions[2].shortValue, "");
    EXPECT_EQ(look.conditions[2].iconPath, "assets/icons/shield.svg");

    // The legend kind differs from the simple one above in its second and third conditions: more
    // servers, and the white list server in place of the last entry.
    const QList<ProductConditionModel> legend = PlanCardRules::conditions(kLegendYear, false);
    EXPECT_EQ(legend[1].text, "100+ servers");
    EXPECT_EQ(legend[2].text, "White list server");

    // The device word agrees with the count in both languages.
    const struct {
        // After "До" Russian uses the singular genitive for counts ending in 1 except those ending
        // in 11, and the plural genitive otherwise. So 21 gives "устройства" like 1, while 11
        // gives "устройств" like 2 and 5. English has its singular for 1 alone, so 21 stays
        // "devices".
        qint64 devices;
        const char* english;
        const char* russian;
    } counts[] = {
        {1, "Up to 1 device", "До 1 устройства"},     {2, "Up to 2 devices", "До 2 устройств"},
        {5, "Up to 5 devices", "До 5 устройств"},     {11, "Up to 11 devices", "До 11 устройств"},
        {21, "Up to 21 devices", "До 21 устройства"},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.devices);
        // This local hides the plan() helper inside the loop; it is a copy, so the shared constant
        // keeps its own device count.
        SubscriptionPlanModel plan = kLegendYear;
        plan.supportedDevices = c.devices;
        EXPECT_EQ(PlanCardRules::conditions(plan, false)[0].text, QString::fromUtf8(c.english));
        EXPECT_EQ(PlanCardRules::conditions(plan, true)[0].text, QString::fromUtf8(c.russian));
    }
}

// A package card has a single condition, its traffic, used for both the long and the short text.
// The look is built twice, first as the selected best choice in English, then with neither mark in
// Russian.
TEST(PlanCardRulesTest, PackageCardLook) {
    WhitelistPackageModel package;
    package.id = 7;
    package.name = {{QStringLiteral("en"), QStringLiteral("Starter")}};
    package.trafficGb = 15;
    package.isBestChoice = true;
    PurchaseState purchase;
    // Shares nothing but the id with the package on the card: name, traffic and best-choice mark
    // are left unset.
    WhitelistPackageModel sameId;
    sameId.id = 7;
    purchase.selectedPackage = sameId;

    PackageCardLook look = PlanCardRules::packageLook(package, purchase, "en", false);
    EXPECT_EQ(look.title, "STARTER");
    ASSERT_EQ(look.conditions.size(), 1);
    EXPECT_EQ(look.conditions[0].text, "15 GB");
    EXPECT_EQ(look.conditions[0].shortValue, "15 GB");
    EXPECT_EQ(look.topLabel.value_or("<none>"), "Best choice");
    EXPECT_TRUE(look.isSelected) << "packages are equal by id";
    EXPECT_EQ(look.buttonText, "Buy package");

    package.isBestChoice = false;
    // A fresh PurchaseState has no selected package, so the card cannot be selected. The package
    // has an English name only, and it is not used in place of the Russian one.
    look = PlanCardRules::packageLook(package, PurchaseState{}, "ru", true);
    EXPECT_EQ(look.title, "") << "no Russian name: the icon alone is the title";
    EXPECT_EQ(look.conditions[0].text, "15 ГБ");
    EXPECT_FALSE(look.topLabel);
    EXPECT_FALSE(look.isSelected);
    EXPECT_EQ(look.buttonText, "Купить пакет");
}

// Each kind gets five rows, and the third one states the device limit. Simple and demo share the
// limit of 3, while premium gives a range from 5 to 10.
TEST(PlanCardRulesTest, AdvantagesNameTheDevicesOfTheKind) {
    const auto devices = [](std::optional<PlanCallbackType> type, bool russian) {
        const QList<PlanAdvantage> rows = PlanCardRules::advantages(type, russian);
        // An EXPECT is used because gtest allows ASSERT only in functions returning void; the size
        // test in the return then keeps rows[2] from being read in a list of another length.
        EXPECT_EQ(rows.size(), 5);
        return rows.size() == 5 ? rows[2].text : QString();
    };
    EXPECT_EQ(devices(PlanCallbackType::premium, false), "From 5 up to 10 devices in subscription");
    EXPECT_EQ(devices(PlanCallbackType::legend, false), "Up to 10 devices in subscription");
    EXPECT_EQ(devices(PlanCallbackType::simple, false), "Up to 3 devices in subscription");
    EXPECT_EQ(devices(PlanCallbackType::demo, true), "До 3 устройств в подписке");
    EXPECT_EQ(devices(PlanCallbackType::premium, true), "От 5 до 10 устройств в подписке");
    const QList<PlanAdvantage> rows = PlanCardRules::advantages(PlanCallbackType::legend, true);
    EXPECT_EQ(rows[0].text, "Безлимитный трафик");
    EXPECT_EQ(rows[4].text, "Антиглушилка - всегда в сети");
    EXPECT_EQ(rows[1].icon, "assets/icons/mobile_block.svg");
}

// The key ties the pieces together: a kind is first turned into a key, and name and icon are then
// looked up by it. The names belong to the kind and not to a plan model, so the simple kind reads
// "Base" even though the model above is named "Simple". Simple, demo and no kind have an empty
// icon path.
TEST(PlanNameTableTest, OneNameAndIconPerKind) {
    struct Row {
        std::optional<PlanCallbackType> type;
        const char* english;
        const char* russian;
        const char* icon;
    };
    const Row rows[] = {
        {PlanCallbackType::legend, "Legend", "Легенда", "assets/icons/crown.svg"},
        {PlanCallbackType::premium, "Premium", "Премиум", "assets/icons/premium.svg"},
        {PlanCallbackType::simple, "Base", "Обычная", ""},
        {PlanCallbackType::demo, "Trial", "Пробная", ""},
        {std::nullopt, "", "", ""},
    };
    for (const Row& row : rows) {
        const QString key = PlanNameTable::key(row.type);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(PlanNameTable::name(key, false), row.english);
        EXPECT_EQ(PlanNameTable::name(key, true), row.russian);
        EXPECT_EQ(PlanNameTable::icon(key), row.icon);
    }
    // An unknown key gives an empty name, the same result as for no kind at all.
    EXPECT_EQ(PlanNameTable::name(QStringLiteral("gold"), false), "");
}

TEST(PlanNameTableTest, TheFreePlanIsNamedOnlyWhenAskedAndOnIt) {
    // With both flags set the free key replaces the kind, even when there is no kind; with just
    // one of them set, as in the two checks after these, the legend kind keeps its own key.
    EXPECT_EQ(PlanNameTable::key(PlanCallbackType::legend, true, true), "free");
    EXPECT_EQ(PlanNameTable::key(std::nullopt, true, true), "free");
    EXPECT_EQ(PlanNameTable::key(PlanCallbackType::legend, true, false), "legend");
    EXPECT_EQ(PlanNameTable::key(PlanCallbackType::legend, false, true), "legend");
    EXPECT_EQ(PlanNameTable::name(PlanNameTable::kFreeKey, false), "Free");
    EXPECT_EQ(PlanNameTable::name(PlanNameTable::kFreeKey, true), "Бесплатная");
}

// A kind can arrive from QML as nothing, null, an integer, a floating-point number, the enum
// itself or its key as text. Numbers are matched to enum values, where 3 is legend, and both 9 and
// -1 fall outside and give no kind.
TEST(PlanNameTableTest, KindsAsQmlHandsThemIn) {
    EXPECT_EQ(PlanNameTable::typeFrom(QVariant()), std::nullopt);
    EXPECT_EQ(PlanNameTable::typeFrom(QVariant::fromValue(nullptr)), std::nullopt);
    EXPECT_EQ(PlanNameTable::typeFrom(3), PlanCallbackType::legend);
    EXPECT_EQ(PlanNameTable::typeFrom(3.0), PlanCallbackType::legend);
    EXPECT_EQ(PlanNameTable::typeFrom(QVariant::fromValue(PlanCallbackType::demo)),
              PlanCallbackType::demo);
    EXPECT_EQ(PlanNameTable::typeFrom(QStringLiteral("premium")), PlanCallbackType::premium);
    EXPECT_EQ(PlanNameTable::typeFrom(QStringLiteral("gold")), std::nullopt);
    EXPECT_EQ(PlanNameTable::typeFrom(9), std::nullopt);
    EXPECT_EQ(PlanNameTable::typeFrom(-1), std::nullopt);
}

// Covers the static text functions first and then, through an instance, the variants that accept
// loosely typed values from QML.
TEST(ProductPricingTest, PlainDigitsCurrencyAndDiscountBadge) {
    EXPECT_EQ(ProductPricing::amountText(1234567), "1234567") << "no grouping";
    EXPECT_EQ(ProductPricing::amountText(0), "0");
    EXPECT_EQ(ProductPricing::currency(false), "RUB");
    EXPECT_EQ(ProductPricing::currency(true), "РУБ");
    EXPECT_EQ(ProductPricing::periodSuffix(365, false), "RUB/year");
    EXPECT_EQ(ProductPricing::periodSuffix(30, true), "РУБ/месяц");
    EXPECT_EQ(ProductPricing::periodSuffix(7, true), "РУБ/неделя");
    // What follows a price: never a slash with nothing after it, no period for a free price.
    const struct {
        // The price decides before the period does: a price of 0 drops the period even for 30
        // days, which would otherwise read "RUB/month". A paid 14-day plan also gets the bare
        // currency, because that period has no word.
        qint64 price;
        qint64 period;
        const char* english;
        const char* russian;
    } suffixes[] = {
        {3990, 365, "RUB/year", "РУБ/год"},
        {990, 30, "RUB/month", "РУБ/месяц"},
        {290, 7, "RUB/week", "РУБ/неделя"},
        {500, 14, "RUB", "РУБ"},
        {0, 3, "RUB", "РУБ"},
        {0, 30, "RUB", "РУБ"},
    };
    for (const auto& c : suffixes) {
        // Puts both numbers into the failure message, since several rows share a price or a
        // period.
        SCOPED_TRACE(std::to_string(c.price) + " " + std::to_string(c.period));
        EXPECT_EQ(ProductPricing::priceSuffix(c.price, c.period, false),
                  QString::fromUtf8(c.english));
        EXPECT_EQ(ProductPricing::priceSuffix(c.price, c.period, true),
                  QString::fromUtf8(c.russian));
    }
    EXPECT_EQ(ProductPricing::discountText(20), "-20%");
    EXPECT_EQ(ProductPricing::discountText(100), "-100%");
    EXPECT_EQ(ProductPricing::discountText(0), "");
    EXPECT_EQ(ProductPricing::discountText(std::nullopt), "");
    EXPECT_EQ(ProductPricing::discountText(-5), "") << "a negative discount shows no badge";

    // The methods called on the instance take what QML passes: a missing value gives no badge or a
    // bare currency, and a whole floating-point number is printed without decimals, 12.0 as
    // "-12%".
    const ProductPricing pricing;
    EXPECT_EQ(pricing.discount(QVariant()), "");
    EXPECT_EQ(pricing.discount(12.0), "-12%");
    EXPECT_EQ(pricing.amount(3490.0), "3490");
    EXPECT_EQ(pricing.suffixFor(QVariant(), false), "RUB");
}

// The first argument is the plan to move to, the second the current plan, the third selects
// Russian. The pair decides the kind of popup, and with it the title, lead-in, closing text,
// button and outline.
TEST(ChangePlanContentTest, DowngradeUpgradeAndExtension) {
    SubscriptionPlanModel premium = kPremiumYear;
    // Both discount fields are set so that the price check below can tell the full price of 3990
    // from the discounted 3490.
    premium.discountAmount = 12;
    premium.discountedPrice = 3490;

    const std::optional<ChangePlanContent> extension =
        ChangePlanContent::of(premium, premium, false);
    // An ASSERT, because the lines after it dereference the optional.
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->kind, ChangePlanContent::Kind::extension);
    EXPECT_EQ(extension->title, "EXTEND YOUR SUBSCRIPTION");
    EXPECT_EQ(extension->buttonText, "extend");
    EXPECT_FALSE(extension->outlined);
    EXPECT_EQ(extension->price, 3990) << "the full price, not the discounted one";
    EXPECT_EQ(extension->priceSuffix, "RUB/year");
    EXPECT_EQ(extension->currentPlanText, "Your current plan «Premium»");

    // Simple for 30 days after legend for 365 is lower in both kind and period. The suffix belongs
    // to the new plan, per month, while the current-plan sentence names the old one.
    const std::optional<ChangePlanContent> down =
        ChangePlanContent::of(kSimpleMonth, kLegendYear, true);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, ChangePlanContent::Kind::downgrade);
    EXPECT_EQ(down->title, "ПОНИЗИТЬ УРОВЕНЬ");
    EXPECT_EQ(down->leadIn, "Вы получите подписку");
    EXPECT_EQ(down->closing, "После окончания текущего плана.");
    EXPECT_TRUE(down->outlined);
    EXPECT_EQ(down->currentPlanText, "Ваш текущий план «Легенда»");
    EXPECT_EQ(down->priceSuffix, "РУБ/месяц");

    // Leaving the trial counts as an upgrade. The demo plan has no names, so "Trial" in the text
    // comes from the table of kinds.
    const std::optional<ChangePlanContent> up = ChangePlanContent::of(kLegendYear, kDemo, false);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, ChangePlanContent::Kind::upgrade);
    EXPECT_EQ(up->title, "UPGRADE PLAN");
    EXPECT_EQ(up->leadIn, "Upgrade to");
    EXPECT_EQ(up->closing,
              "The remaining days are yours to keep.\nThe best version is available right now.");
    EXPECT_EQ(up->currentPlanText, "Your current plan «Trial»");

    // Without a current plan there is nothing to compare with and no content results, whereas a
    // plan card in the same situation reads as an upgrade.
    EXPECT_FALSE(ChangePlanContent::of(kLegendYear, std::nullopt, false));
}

// Either the Russian region or the show-all flag brings in the three Russian methods; with
// neither, just the last two are left. The third argument changes the texts and not the choice of
// methods.
TEST(PaymentMethodsTest, RussianMethodsOnlyWhereTheyAreOffered) {
    const auto providers = [](bool russianRegion, bool showAll) {
        QList<PaymentService> list;
        for (const PaymentMethod& m : PaymentMethods::offered(russianRegion, showAll, false))
            list << m.provider;
        return list;
    };
    // Lists compare element by element, so this fixes the display order too. The indexes used
    // further down rely on it.
    const QList<PaymentService> all{PaymentService::russianCard, PaymentService::sberpay,
                                    PaymentService::sbp, PaymentService::stripe,
                                    PaymentService::cryptomus};
    EXPECT_EQ(providers(true, false), all);
    EXPECT_EQ(providers(false, true), all);
    EXPECT_EQ(providers(false, false),
              (QList<PaymentService>{PaymentService::stripe, PaymentService::cryptomus}));

    // All five methods are offered here, so index 3 is the foreign card and index 4 the
    // cryptocurrency entry.
    const QList<PaymentMethod> russian = PaymentMethods::offered(true, false, true);
    EXPECT_EQ(russian[0].title, "Российская карта");
    EXPECT_EQ(russian[0].note, "");
    EXPECT_EQ(russian[1].title, "Sberpay");
    EXPECT_EQ(russian[2].title, "СБП");
    EXPECT_EQ(russian[2].note, "+10 процентов комиссия при СБП оплате");
    EXPECT_EQ(russian[3].note,
              "Зарубежная карта не поддерживает рекуррентные платежи – поэтому ваша подписка не "
              "продлится автоматически в конце расчетного периода.");
    EXPECT_EQ(russian[4].brandIcons,
              (QStringList{"assets/icons/bitcoin.svg", "assets/icons/ethereum.svg",
                           "assets/icons/usdc.svg"}));
    // With the Russian methods gone the list has two entries, and cryptocurrency moves from index
    // 4 to index 1.
    const QList<PaymentMethod> english = PaymentMethods::offered(false, false, false);
    EXPECT_EQ(english[1].note,
              "Cryptocurrency does not support recurring payments, so your subscription will not "
              "automatically renew at the end of the billing period.");
}

}  // namespace

/*
 * Decides what plan cards, traffic package cards and the list of plan advantages show, given the
 * plan, the subscription and the purchase state. `look` fills its record in a fixed order, because
 * the label, the button text and the action are worked out from flags set before them. The `...Of`
 * methods are the QML side: they unpack variants, call the typed rules and flatten the result into
 * maps and lists. Nothing is stored, so a card has to ask again when a state changes.
 */
#include "presentation/common_widgets/product_card/plan_card_rules.h"

#include "presentation/bloc/purchase/purchase_state.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/common_widgets/product_card/plan_name_table.h"
#include "presentation/common_widgets/product_card/product_pricing.h"
#include "presentation/theme/app_localizations.h"

namespace {

// English comes first, Russian second; both are plain strings, so swapped arguments would still
// compile.
QString pick(bool russian, const QString& english, const QString& russianText) {
    return russian ? russianText : english;
}

// Outside the info view the first match wins: current, then best choice, then popular. A current
// plan that is also the top tariff is therefore labelled "Current". No match means no label.
std::optional<QString> topLabelOf(const SubscriptionPlanModel& plan, const PlanCardLook& look,
                                  const PurchaseState& purchase, bool isInfoView,
                                  const QString& languageCode, bool russian) {
    // The info view returns from this block in every case, so it never shows the labels below.
    if (isInfoView) {
        // The period's name is the name of its dearest plan (the first of its list).
        const QList<SubscriptionPlanModel>* plans = purchase.plansOf(plan.period);
        if (!plans || plans->isEmpty()) return std::nullopt;
        const QString name = plans->first().name.value(languageCode);
        if (name.isEmpty()) return std::nullopt;
        return name.toUpper();
    }
    if (look.isCurrent) return pick(russian, QStringLiteral("Current"), QStringLiteral("Текущая"));
    const std::optional<SubscriptionPlanModel> best = purchase.maxTariffPlan();
    // Plans are matched by `callback` throughout these rules; it serves as their identity.
    if (best && best->callback == plan.callback)
        return pick(russian, QStringLiteral("Best choice"), QStringLiteral("Лучший выбор"));
    if (plan.isPopular())
        return pick(russian, QStringLiteral("Popular"), QStringLiteral("Популярная"));
    return std::nullopt;
}

// The order of the tests matters. A user who does not pay sees "Select" on every plan, and
// `canRestore` must be tested before `isCurrent`, since it implies it and "Restore subscription"
// would otherwise never appear.
QString buttonTextOf(const PlanCardLook& look, bool russian) {
    if (!look.isPaidUser) return pick(russian, QStringLiteral("Select"), QStringLiteral("Выбрать"));
    if (look.canRestore)
        return pick(russian, QStringLiteral("Restore subscription"),
                    QStringLiteral("Вернуть подписку"));
    if (look.isCurrent)
        return pick(russian, QStringLiteral("Renew subscription"),
                    QStringLiteral("Продлить подписку"));
    if (look.comparison == -1)
        return pick(russian, QStringLiteral("Downgrade"), QStringLiteral("Понизить уровень"));
    // Reached by any other comparison than -1 on a plan that is not current, including the 0 set
    // when the user has no plan.
    return pick(russian, QStringLiteral("Upgrade plan"), QStringLiteral("Повысить уровень"));
}

QString actionName(PlanCardAction action) {
    switch (action) {
        case PlanCardAction::given:
            return QStringLiteral("given");
        case PlanCardAction::restore:
            return QStringLiteral("restore");
        case PlanCardAction::changePlan:
            return QStringLiteral("changePlan");
        // Leaves the switch for the shared return, which also gives a value outside the enum a
        // usable name.
        case PlanCardAction::purchaseFlow:
            break;
    }
    return QStringLiteral("purchaseFlow");
}

QVariantList conditionList(const QList<ProductConditionModel>& conditions) {
    QVariantList list;
    for (const ProductConditionModel& condition : conditions)
        list.append(QVariant::fromValue(condition));
    return list;
}

// An absent label becomes an invalid variant, which QML sees as undefined and can tell from an
// empty text.
QVariant labelValue(const std::optional<QString>& label) {
    return label ? QVariant(*label) : QVariant();
}

}  // namespace

PlanCardLook PlanCardRules::look(const SubscriptionPlanModel& plan,
                                 const SubscriptionInfoState& info, const PurchaseState& purchase,
                                 bool isInfoView, bool hasGivenAction, const QString& languageCode,
                                 bool russian) {
    PlanCardLook look;
    // The plan of a subscription that is no longer active does not count as current, so it offers
    // neither renewal nor restoring.
    look.isCurrent = info.plan && info.plan->callback == plan.callback && info.isStatusActive;
    look.isChosen = purchase.selectedPlan && purchase.selectedPlan->callback == plan.callback;
    // -1 means this card's plan ranks below the user's own; it gives the "Downgrade" text and the
    // outlined button. Without a plan to compare with, 0 keeps the card out of that case.
    look.comparison = info.plan ? plan.compare(*info.plan) : 0;
    look.isPaidUser = !info.isDemo && !info.isFreePlan;
    // Restoring applies to the active plan when its recurring payment is off.
    look.canRestore = look.isCurrent && !info.isRecurring;
    // `topLabelOf` reads `isCurrent`, and `buttonTextOf` reads four of the fields above, so both
    // calls must stay below them.
    look.topLabel = topLabelOf(plan, look, purchase, isInfoView, languageCode, russian);
    look.buttonText = buttonTextOf(look, russian);
    look.outlined = look.comparison == -1;
    // The first match wins. A registered user whose active plan does not recur gets `restore`, not
    // `changePlan`, and an action supplied by the card's owner overrides both.
    if (hasGivenAction)
        look.action = PlanCardAction::given;
    else if (look.canRestore)
        look.action = PlanCardAction::restore;
    else if (info.isRegisteredUser)
        look.action = PlanCardAction::changePlan;
    else
        look.action = PlanCardAction::purchaseFlow;
    look.shownPrice = ProductPricing::shownPrice(plan);
    // The suffix is worked out from the price just chosen, so the price has to be set first.
    look.priceSuffix = ProductPricing::priceSuffix(look.shownPrice, plan.period, russian);
    look.conditions = conditions(plan, russian);
    return look;
}

QList<ProductConditionModel> PlanCardRules::conditions(const SubscriptionPlanModel& plan,
                                                       bool russian) {
    const QString devices = QString::number(plan.supportedDevices);
    // The plural category comes from the language's own rules rather than a test for 1, because
    // Russian grammar also treats numbers such as 21 as singular.
    const bool oneDevice =
        AppLocalizations::load(russian ? QStringLiteral("ru") : QStringLiteral("en"))
            .pluralCategory(plan.supportedDevices) == u"one";
    // A case-sensitive substring test, so any callback containing either word counts as large: one
    // with "premium" in it shows "100+ servers", one with neither shows "80+ servers".
    const bool large = plan.callback.contains(QStringLiteral("legend")) ||
                       plan.callback.contains(QStringLiteral("premium"));
    const QString servers = QString::number(large ? 100 : 80);
    // Each row holds the full text, a short figure and an icon. The white-list row has no figure,
    // so that field stays empty.
    return {
        {pick(russian,
              QStringLiteral("Up to ") + devices +
                  (oneDevice ? QStringLiteral(" device") : QStringLiteral(" devices")),
              QStringLiteral("До ") + devices +
                  (oneDevice ? QStringLiteral(" устройства") : QStringLiteral(" устройств"))),
         devices, QStringLiteral("assets/icons/devices.svg")},
        {servers + pick(russian, QStringLiteral("+ servers"), QStringLiteral("+ серверов")),
         servers + QLatin1Char('+'), QStringLiteral("assets/icons/globe.svg")},
        {pick(russian, QStringLiteral("White list server"), QStringLiteral("Антиглушилка")),
         QString(), QStringLiteral("assets/icons/shield.svg")},
    };
}

PackageCardLook PlanCardRules::packageLook(const WhitelistPackageModel& package,
                                           const PurchaseState& purchase,
                                           const QString& languageCode, bool russian) {
    PackageCardLook look;
    look.title = package.name.value(languageCode).toUpper();
    const QString traffic = QString::number(package.trafficGb) +
                            pick(russian, QStringLiteral(" GB"), QStringLiteral(" ГБ"));
    // The same text serves as full and short form: 50 gigabytes read "50 GB" in both.
    look.conditions = {{traffic, traffic, QStringLiteral("assets/icons/database_upload.svg")}};
    if (package.isBestChoice)
        look.topLabel =
            pick(russian, QStringLiteral("Best choice"), QStringLiteral("Лучший выбор"));
    // The whole package is compared here, not just an identifier as with plans.
    look.isSelected = purchase.selectedPackage && *purchase.selectedPackage == package;
    look.buttonText = pick(russian, QStringLiteral("Buy package"), QStringLiteral("Купить пакет"));
    return look;
}

// Only the devices row depends on the plan type; the other rows are the same for all.
QList<PlanAdvantage> PlanCardRules::advantages(std::optional<PlanCallbackType> type, bool russian) {
    QString devices;
    if (type == PlanCallbackType::premium)
        devices = pick(russian, QStringLiteral("From 5 up to 10 devices in subscription"),
                       QStringLiteral("От 5 до 10 устройств в подписке"));
    else {
        // An absent type compares unequal to every enumerator, so it gets 3 like any type other
        // than premium and legend.
        const QString count = QString::number(type == PlanCallbackType::legend ? 10 : 3);
        devices = pick(
            russian, QStringLiteral("Up to ") + count + QStringLiteral(" devices in subscription"),
            QStringLiteral("До ") + count + QStringLiteral(" устройств в подписке"));
    }
    return {
        {QStringLiteral("assets/icons/infinity.svg"),
         pick(russian, QStringLiteral("Unlimited traffic"), QStringLiteral("Безлимитный трафик"))},
        {QStringLiteral("assets/icons/mobile_block.svg"),
         pick(russian, QStringLiteral("Ad Blocker"), QStringLiteral("Блокировка рекламы"))},
        {QStringLiteral("assets/icons/devices.svg"), devices},
        {QStringLiteral("assets/icons/globe.svg"),
         pick(russian, QStringLiteral("More than 100 servers"),
              QStringLiteral("Более 100 серверов"))},
        {QStringLiteral("assets/icons/shield.svg"),
         pick(russian, QStringLiteral("Whitelist server - always online"),
              QStringLiteral("Антиглушилка - всегда в сети"))},
    };
}

QVariantMap PlanCardRules::lookOf(const QVariant& plan, const QVariant& info,
                                  const QVariant& purchase, bool isInfoView, bool hasGivenAction,
                                  const QString& languageCode, bool russian) const {
    // Only the plan's type is checked, and a mismatch gives an empty map. `value` turns a
    // subscription or purchase state of an unrelated type into a default one, so the card is still
    // built.
    if (plan.metaType() != QMetaType::fromType<SubscriptionPlanModel>()) return {};
    // The class name is required: the variable being declared is also called `look` and would hide
    // the method.
    const PlanCardLook look = PlanCardRules::look(
        plan.value<SubscriptionPlanModel>(), info.value<SubscriptionInfoState>(),
        purchase.value<PurchaseState>(), isInfoView, hasGivenAction, languageCode, russian);
    return {
        {QStringLiteral("isCurrent"), look.isCurrent},
        {QStringLiteral("isChosen"), look.isChosen},
        {QStringLiteral("isPaidUser"), look.isPaidUser},
        {QStringLiteral("canRestore"), look.canRestore},
        {QStringLiteral("comparison"), look.comparison},
        {QStringLiteral("topLabel"), labelValue(look.topLabel)},
        {QStringLiteral("buttonText"), look.buttonText},
        {QStringLiteral("outlined"), look.outlined},
        {QStringLiteral("action"), actionName(look.action)},
        {QStringLiteral("shownPrice"), look.shownPrice},
        {QStringLiteral("priceSuffix"), look.priceSuffix},
        {QStringLiteral("conditions"), conditionList(look.conditions)},
    };
}

QVariantMap PlanCardRules::packageLookOf(const QVariant& package, const QVariant& purchase,
                                         const QString& languageCode, bool russian) const {
    // As with plans, a value of another type gives an empty map rather than a card with blank
    // fields.
    if (package.metaType() != QMetaType::fromType<WhitelistPackageModel>()) return {};
    const PackageCardLook look =
        packageLook(package.value<WhitelistPackageModel>(), purchase.value<PurchaseState>(),
                    languageCode, russian);
    return {
        {QStringLiteral("title"), look.title},
        {QStringLiteral("conditions"), conditionList(look.conditions)},
        {QStringLiteral("topLabel"), labelValue(look.topLabel)},
        {QStringLiteral("isSelected"), look.isSelected},
        {QStringLiteral("buttonText"), look.buttonText},
    };
}

// `typeFrom` turns the QML value into the optional type that `advantages` expects; the rows keep
// the order set there.
QVariantList PlanCardRules::advantagesOf(const QVariant& type, bool russian) const {
    QVariantList rows;
    for (const PlanAdvantage& row : advantages(PlanNameTable::typeFrom(type), russian))
        rows.append(
            QVariantMap{{QStringLiteral("icon"), row.icon}, {QStringLiteral("text"), row.text}});
    return rows;
}

#include "moc_plan_card_rules.cpp"

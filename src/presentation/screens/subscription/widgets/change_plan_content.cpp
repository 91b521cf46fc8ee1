/*
 * Builds the texts shown when a user picks another plan or the same one again.
 * ChangePlanContent::of compares the picked plan with the current one, chooses a kind, fills in
 * the wording for that kind and then adds the parts common to all kinds: the upper-case title, the
 * current plan's name and the price. ChangePlanTexts::contentOf is the way in from QML: it checks
 * the types of both values, calls of and flattens the result into a map. Without a current plan
 * there is no content, and QML gets an empty map.
 */
#include "presentation/screens/subscription/widgets/change_plan_content.h"

#include "presentation/common_widgets/product_card/plan_name_table.h"
#include "presentation/common_widgets/product_card/product_pricing.h"

namespace {

// The English text comes first although the flag asks for Russian. Both are plain strings, so
// swapped arguments would compile and show the wrong language.
QString pick(bool russian, const QString& english, const QString& russianText) {
    return russian ? russianText : english;
}

QString kindName(ChangePlanContent::Kind kind) {
    switch (kind) {
        case ChangePlanContent::Kind::downgrade:
            return QStringLiteral("downgrade");
        case ChangePlanContent::Kind::upgrade:
            return QStringLiteral("upgrade");
        case ChangePlanContent::Kind::extension:
            // Shares the return after the switch, which also gives the function a result on every
            // path.
            break;
    }
    return QStringLiteral("extension");
}

}  // namespace

std::optional<ChangePlanContent> ChangePlanContent::of(
    const SubscriptionPlanModel& plan, const std::optional<SubscriptionPlanModel>& current,
    bool russian) {
    if (!current) return std::nullopt;
    ChangePlanContent content;
    // Only the sign counts: -1 makes a downgrade, 0 an extension and 1 an upgrade. Plans that
    // compare as equal are therefore treated as a renewal, even if they are not the same object.
    const int comparison = plan.compare(*current);
    content.kind = comparison < 0   ? Kind::downgrade
                   : comparison > 0 ? Kind::upgrade
                                    : Kind::extension;
    switch (content.kind) {
        case Kind::downgrade:
            content.title =
                pick(russian, QStringLiteral("Downgrade"), QStringLiteral("Понизить уровень"));
            content.leadIn = pick(russian, QStringLiteral("You will receive a subscription"),
                                  QStringLiteral("Вы получите подписку"));
            content.closing = pick(russian, QStringLiteral("After your current plan ends."),
                                   QStringLiteral("После окончания текущего плана."));
            content.buttonText = content.title;
            // The other two kinds do not touch this flag and keep the member's default.
            content.outlined = true;
            break;
        case Kind::upgrade:
            content.title =
                pick(russian, QStringLiteral("Upgrade plan"), QStringLiteral("Повысить уровень"));
            content.leadIn =
                pick(russian, QStringLiteral("Upgrade to"), QStringLiteral("Повысьте план до"));
            content.closing = pick(russian,
                                   QStringLiteral("The remaining days are yours to keep.\nThe "
                                                  "best version is available right now."),
                                   QStringLiteral("Оставшиеся дни останутся с вами.\nЛучшая "
                                                  "версия доступна прямо сейчас."));
            content.buttonText = content.title;
            break;
        case Kind::extension:
            content.title = pick(russian, QStringLiteral("Extend your subscription"),
                                 QStringLiteral("Продлите подписку"));
            content.leadIn = pick(russian, QStringLiteral("You will extend your subscription"),
                                  QStringLiteral("Вы продлите подписку"));
            content.closing = pick(
                russian,
                QStringLiteral("Renew your subscription today and your next days will be added "
                               "to the remaining ones."),
                QStringLiteral("Продлите подписку прямо сегодня — и ваши следующие дни "
                               "добавятся к оставшимся."));
            content.buttonText =
                pick(russian, QStringLiteral("extend"), QStringLiteral("Продлить"));
            break;
    }
    // Done after the switch, so it covers all three kinds and leaves the button alone: buttonText
    // was copied earlier and stays "Downgrade" while the title becomes "DOWNGRADE".
    content.title = content.title.toUpper();
    // The early return for a missing current plan is what allows this dereference.
    const QString currentName = PlanNameTable::name(current->type(), russian);
    content.currentPlanText =
        pick(russian, QStringLiteral("Your current plan «"), QStringLiteral("Ваш текущий план «")) +
        currentName + QStringLiteral("»");
    // The price and its suffix describe the picked plan, not the current one. The price is the
    // plan's regular one; discountedPrice is not read here.
    content.price = plan.price;
    content.priceSuffix = ProductPricing::priceSuffix(plan.price, plan.period, russian);
    return content;
}

// A fixed plan that depends on no loaded data. Its price and discountedPrice are both 5990, so it
// carries no discount.
SubscriptionPlanModel ChangePlanContent::samplePlan() {
    SubscriptionPlanModel plan;
    plan.id = 4;
    plan.name = {{QStringLiteral("en"), QStringLiteral("Legend")},
                 {QStringLiteral("ru"), QStringLiteral("Легенда")}};
    plan.callback = QStringLiteral("legend365days");
    plan.period = 365;
    plan.supportedDevices = 5;
    plan.price = 5990;
    plan.discountedPrice = 5990;
    return plan;
}

QVariantMap ChangePlanTexts::contentOf(const QVariant& plan, const QVariant& current,
                                       bool russian) const {
    // The type must match exactly. Without this check, value() would turn null or a foreign type
    // into a default plan, and the screen would get texts for a plan nobody picked.
    if (plan.metaType() != QMetaType::fromType<SubscriptionPlanModel>()) return {};
    std::optional<SubscriptionPlanModel> currentPlan;
    // Any other type leaves currentPlan empty; of then returns nullopt and the caller gets an
    // empty map.
    if (current.metaType() == QMetaType::fromType<SubscriptionPlanModel>())
        currentPlan = current.value<SubscriptionPlanModel>();
    const std::optional<ChangePlanContent> content =
        ChangePlanContent::of(plan.value<SubscriptionPlanModel>(), currentPlan, russian);
    if (!content) return {};
    // The kind travels as a string, so QML can tell the cases apart without knowing the C++ enum.
    // These keys are the contract with QML and have to change together with their readers.
    return {
        {QStringLiteral("kind"), kindName(content->kind)},
        {QStringLiteral("title"), content->title},
        {QStringLiteral("leadIn"), content->leadIn},
        {QStringLiteral("closing"), content->closing},
        {QStringLiteral("buttonText"), content->buttonText},
        {QStringLiteral("outlined"), content->outlined},
        {QStringLiteral("currentPlanText"), content->currentPlanText},
        {QStringLiteral("price"), content->price},
        {QStringLiteral("priceSuffix"), content->priceSuffix},
    };
}

#include "moc_change_plan_content.cpp"

/*
 * Turns a tariff plan's JSON object into a SubscriptionPlanModel and back, and ranks two plans
 * against each other. Reading fills in defaults for optional keys, so writing gives those
 * filled-in values and not the gaps of the input. The plan's kind is not stored: type() works it
 * out from the callback each time, and compare builds on that.
 */
#include "data/models/subscription_plan_model.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

namespace {
// Both arms are spelled out as QJsonValue: a bare number and the Null enumerator would meet as a
// number, and an absent price would be written as 0.
QJsonValue nullable(const std::optional<qint64>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
}  // namespace

SubscriptionPlanModel SubscriptionPlanModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "SubscriptionPlanModel");
    SubscriptionPlanModel plan;
    plan.id = json.optionalInt(QStringLiteral("id"), 0);
    plan.name = json.requireStringMap(QStringLiteral("name"));
    plan.callback = json.requireString(QStringLiteral("callback"));
    plan.period = json.requireInt(QStringLiteral("period"));
    plan.supportedDevices = json.optionalInt(QStringLiteral("supported_devices"), 1);
    plan.price = json.requireInt(QStringLiteral("price"));
    // Needs the price read just above as its default: a price of 500 with no "discounted_price"
    // gives 500 here, so no discount.
    plan.discountedPrice = json.optionalInt(QStringLiteral("discounted_price"), plan.price);
    plan.discountAmount = json.optionalInt(QStringLiteral("discount_amount"), 0);
    plan.isBestChoice = json.optionalBool(QStringLiteral("best_choice"), false);
    // These three stay empty when not given, unlike the discount fields, so that no price can be
    // told from a price of 0.
    plan.yearlyPrice = json.maybeInt(QStringLiteral("yearly_price"));
    plan.monthlyPrice = json.maybeInt(QStringLiteral("monthly_price"));
    plan.weeklyPrice = json.maybeInt(QStringLiteral("weekly_price"));
    return plan;
}

QJsonObject SubscriptionPlanModel::toJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), modeltext::jsonObject(name)},
        {QStringLiteral("callback"), callback},
        {QStringLiteral("period"), period},
        {QStringLiteral("supported_devices"), supportedDevices},
        {QStringLiteral("price"), price},
        {QStringLiteral("discounted_price"), discountedPrice},
        {QStringLiteral("discount_amount"), discountAmount},
        {QStringLiteral("best_choice"), isBestChoice},
        {QStringLiteral("yearly_price"), nullable(yearlyPrice)},
        {QStringLiteral("monthly_price"), nullable(monthlyPrice)},
        {QStringLiteral("weekly_price"), nullable(weeklyPrice)},
    };
}

// The codes are compared first, so equal codes give 0 whatever the other fields hold. A higher
// kind does not settle the result by itself: the period is still looked at. Two different codes of
// the same kind and period give 1 in both directions.
int SubscriptionPlanModel::compare(const SubscriptionPlanModel& other) const {
    if (callback == other.callback) return 0;
    if (type() < other.type()) return -1;
    if (period < other.period) return -1;
    return 1;
}

QString SubscriptionPlanModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("SubscriptionPlanModel: id: ") + QString::number(id) +
           QStringLiteral(", name: ") + mapText(name) + QStringLiteral(", period: ") +
           QString::number(period) + QStringLiteral(", callback: ") + callback +
           QStringLiteral(", price: ") + QString::number(price) +
           QStringLiteral(", isBestChoice: ") + boolText(isBestChoice) +
           QStringLiteral(", discountAmount: ") + QString::number(discountAmount);
}

QVariantMap SubscriptionPlanModel::nameMap() const {
    return modeltext::variantMap(name);
}

QVariant SubscriptionPlanModel::yearlyPriceValue() const {
    return modeltext::variant(yearlyPrice);
}
QVariant SubscriptionPlanModel::monthlyPriceValue() const {
    return modeltext::variant(monthlyPrice);
}
QVariant SubscriptionPlanModel::weeklyPriceValue() const {
    return modeltext::variant(weeklyPrice);
}

#include "moc_subscription_plan_model.cpp"

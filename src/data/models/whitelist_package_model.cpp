/*
 * Reads a white-list traffic package from JSON and gives its text and QVariant forms. The fields
 * are filled one by one, and a required key that fails its check throws before any package is
 * returned.
 */
#include "data/models/whitelist_package_model.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

WhitelistPackageModel WhitelistPackageModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "WhitelistPackageModel");
    WhitelistPackageModel package;
    package.id = json.requireInt(QStringLiteral("id"));
    package.name = json.requireStringMap(QStringLiteral("name"));
    package.callback = json.requireString(QStringLiteral("callback"));
    package.trafficGb = json.requireInt(QStringLiteral("traffic_gb"));
    json.requireInt(QStringLiteral("traffic_bytes"));  // checked, not kept
    package.price = json.requireInt(QStringLiteral("price"));
    package.isBestChoice = json.optionalBool(QStringLiteral("best_choice"), false);
    package.discountAmount = json.maybeInt(QStringLiteral("discount_amount"));
    // The discount may still be empty at this point: unlike in SubscriptionPlanModel, a missing
    // one is not turned into 0.
    return package;
}

QString WhitelistPackageModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("WhitelistPackageModel: id: ") + QString::number(id) +
           QStringLiteral(", name: ") + mapText(name) + QStringLiteral(", callback: ") + callback +
           QStringLiteral(", price: ") + QString::number(price) +
           QStringLiteral(", isBestChoice: ") + boolText(isBestChoice) +
           QStringLiteral(", discountAmount: ") + nullableText(discountAmount);
}

QVariantMap WhitelistPackageModel::nameMap() const {
    return modeltext::variantMap(name);
}

// Wraps the optional for the property system, where the discountAmount property is declared as a
// QVariant.
QVariant WhitelistPackageModel::discountAmountValue() const {
    return modeltext::variant(discountAmount);
}

#include "moc_whitelist_package_model.cpp"

/*
 * Assembles the account's subscription from one JSON object, handing the plan, servers and quests
 * to their own models. Those three parts may be absent and then reach QML as null, while a missing
 * required key rejects the whole reply.
 */
#include "data/models/subscription_info_model.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

SubscriptionInfoModel SubscriptionInfoModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "SubscriptionInfoModel");
    SubscriptionInfoModel info;
    info.id = json.requireInt(QStringLiteral("id"));
    info.email = json.optionalString(QStringLiteral("email"), QString());
    info.status = json.requireString(QStringLiteral("status"));
    info.expDate = json.requireInt(QStringLiteral("exp_date"));
    // Older replies and the cached row name the backend's clock "last_update".
    info.serverTime = json.has(QStringLiteral("server_time"))
                          ? json.requireInt(QStringLiteral("server_time"))
                          : json.requireInt(QStringLiteral("last_update"));
    if (const auto plan = json.maybeObject(QStringLiteral("plan")))
        info.plan = SubscriptionPlanModel::fromJson(*plan);
    info.verified = json.optionalBool(QStringLiteral("verified"), false);
    info.referer = json.optionalString(QStringLiteral("referer"), QString());
    info.recurring = json.optionalBool(QStringLiteral("recurring"), false);
    info.acceptedTos = json.optionalBool(QStringLiteral("accepted_tos"), false);
    // An empty array gives an empty list, whereas an absent one leaves `servers` unset, so the two
    // stay distinct. One server that fails to read throws out of the loop and rejects the whole
    // subscription.
    if (const auto servers = json.maybeArray(QStringLiteral("servers"))) {
        QList<ServerModel> list;
        for (const QJsonValue& server : *servers)
            list << ServerModel::fromJson(JsonReader::fromValue(server, "ServerModel").object());
        info.servers = list;
    }
    // Required, unlike the other flags here, which default to false.
    info.appliedPromocode = json.requireBool(QStringLiteral("applied_promocode"));
    info.discountedPriceAvailable =
        json.optionalBool(QStringLiteral("discounted_price_available"), false);
    // An empty "quests" object still sets the member, with every flag false, because all its keys
    // are optional.
    if (const auto quests = json.maybeObject(QStringLiteral("quests")))
        info.quests = QuestsInfoModel::fromJson(*quests);
    return info;
}

QVariant SubscriptionInfoModel::planValue() const {
    return modeltext::variant(plan);
}
QVariant SubscriptionInfoModel::serversValue() const {
    return modeltext::variant(servers);
}
QVariant SubscriptionInfoModel::questsValue() const {
    return modeltext::variant(quests);
}

#include "moc_subscription_info_model.cpp"

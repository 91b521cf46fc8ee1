/*
 * Reads DNS choices and the built-in address lists from JSON and writes a choice back as JSON
 * text. The type is stored by its enum name and read through tryParse, so "adFree" survives the
 * round trip. The local id takes no part in either direction and has to be set by the caller.
 */
#include "data/models/dns_models.h"

#include <QJsonArray>

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

DnsInfoModel DnsInfoModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "DnsInfoModel");
    DnsInfoModel dns;
    dns.title = json.requireString(QStringLiteral("title"));
    dns.description = json.maybeString(QStringLiteral("description"));
    // The key must be present as a text, but an unknown text does not fail: it becomes base.
    dns.type = tryParse<DnsServerType>(json.requireString(QStringLiteral("type")));
    dns.serverList = json.requireTextList(QStringLiteral("server_list"));
    return dns;
}

QString DnsInfoModel::toJsonString() const {
    // QJsonObject would sort the keys; orderedJsonText keeps them in the order listed here.
    return modeltext::orderedJsonText({
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), description ? QJsonValue(*description) : QJsonValue()},
        {QStringLiteral("type"), enumName(type)},
        {QStringLiteral("server_list"), QJsonArray::fromStringList(serverList)},
    });
}

QString DnsInfoModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("DnsInfoModel(id: ") + nullableText(id) + QStringLiteral(", title: ") +
           title + QStringLiteral(", description: ") + nullableText(description) +
           QStringLiteral(", serverList: ") + listText(serverList) + QLatin1Char(')');
}

QVariant DnsInfoModel::idValue() const {
    return modeltext::variant(id);
}
QVariant DnsInfoModel::descriptionValue() const {
    return modeltext::variant(description);
}

DefaultDnsModel DefaultDnsModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "DefaultDnsModel");
    // Both lists have the same type, so this order must follow the fields: base, then adFree.
    return {json.requireTextList(QStringLiteral("default")),
            json.requireTextList(QStringLiteral("ad_free"))};
}

QString DefaultDnsModel::toString() const {
    using namespace modeltext;
    // The printed name differs from the type's name; search logs for "DnsCategoriesModel".
    return QStringLiteral("DnsCategoriesModel(base: ") + listText(base) +
           QStringLiteral(", adFree: ") + listText(adFree) + QLatin1Char(')');
}

#include "moc_dns_models.cpp"

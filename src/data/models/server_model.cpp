#include "data/models/server_model.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

namespace {
bool nameContains(const QString& name, const char* word) {
    return name.toLower().contains(QLatin1String(word));
}
bool isWhiteListName(const QString& name) {
    return nameContains(name, "whitelist");
}
bool isGamingName(const QString& name) {
    return nameContains(name, "gaming");
}
}  // namespace

ServerModel ServerModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "ServerModel");
    ServerModel server;
    server.name = json.requireString(QStringLiteral("name"));
    // Special servers carry fixed names whatever the backend sends.
    if (isWhiteListName(server.name)) {
        server.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Швейцария")},
                                   {QStringLiteral("en"), QStringLiteral("Switzerland")}};
    } else if (isGamingName(server.name)) {
        server.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Австрия")},
                                   {QStringLiteral("en"), QStringLiteral("Austria")}};
    } else {
        server.nameTranslations = json.maybeStringMap(QStringLiteral("name_translations"))
                                      .value_or(QMap<QString, QString>{});
    }
    server.location = json.requireString(QStringLiteral("location"));
    server.type = tryParse<PlanCallbackType>(json.maybeString(QStringLiteral("server_type")));
    server.ip = json.requireString(QStringLiteral("ip"));
    server.distance = json.requireInt(QStringLiteral("distance"));
    server.speed = json.optionalInt(QStringLiteral("speed"), 0);
    server.icon = json.requireString(QStringLiteral("icon"));
    server.isAvailable = json.optionalBool(QStringLiteral("is_available"), true);
    return server;
}

QJsonObject ServerModel::toJson() const {
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("name_translations"), modeltext::jsonObject(nameTranslations)},
        {QStringLiteral("location"), location},
        {QStringLiteral("ip"), ip},
        {QStringLiteral("distance"), distance},
        {QStringLiteral("speed"), speed},
        {QStringLiteral("server_type"), enumName(type)},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("is_available"), isAvailable},
    };
}

bool ServerModel::isWhiteList() const {
    return isWhiteListName(name);
}

bool ServerModel::isGameServer() const {
    return isGamingName(name);
}

QString ServerModel::iconAsset() const {
    if (isWhiteList()) return QStringLiteral("assets/images/svg/copter.svg");
    if (isGameServer()) return QStringLiteral("assets/images/svg/game.svg");
    return {};
}

QString ServerModel::getLocalizedName(const QString& languageCode) const {
    if (nameTranslations.isEmpty()) return name;
    return nameTranslations.value(languageCode, name);
}

QString ServerModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("ServerModel(name: ") + name + QStringLiteral(", type: ") +
           enumText(type) + QStringLiteral(", location: ") + location + QStringLiteral(", ip: ") +
           ip + QStringLiteral(", distance: ") + QString::number(distance) +
           QStringLiteral(", speed: ") + QString::number(speed) +
           QStringLiteral(", isAvailable: ") + boolText(isAvailable) +
           QStringLiteral(", isWhiteList: ") + boolText(isWhiteList()) +
           QStringLiteral(", isGameServer: ") + boolText(isGameServer()) + QLatin1Char(')');
}

QVariantMap ServerModel::nameTranslationsMap() const {
    return modeltext::variantMap(nameTranslations);
}

#include "moc_server_model.cpp"

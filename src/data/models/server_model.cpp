/*
 * Reads one VPN server from JSON into bounded fields and writes it back under the same keys. The
 * name is cut first, and the cut name then decides whether the server is a white-list or gaming
 * one, which selects fixed translations here and a fixed picture later. Neither flag is stored:
 * each query derives it from the name again, so a changed name changes the answers.
 */
#include "data/models/server_model.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

namespace {
// Only `name` is lower-cased, so `word` must be given in lower case. "WhiteList-1" matches
// "whitelist", while "white list" does not.
bool nameContains(const QString& name, const char* word) {
    return name.toLower().contains(QLatin1String(word));
}
bool isWhiteListName(const QString& name) {
    return nameContains(name, "whitelist");
}
bool isGamingName(const QString& name) {
    return nameContains(name, "gaming");
}

bool isMark(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// Calls `each(units, isMark)` for each character of `text`, a surrogate pair as one, until it
// answers false.
template <typename Each>
void forEachCharacter(const QString& text, Each each) {
    for (qsizetype i = 0; i < text.size();) {
        // The bounds check comes before the second unit is read. A surrogate without its partner
        // is passed on as a single unit.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        // The view points into `text`, so a callback must copy what it wants to keep.
        if (!each(QStringView(text).sliced(i, pair ? 2 : 1), isMark(c))) return;
        i += pair ? 2 : 1;
    }
}

// `text` cut to ServerModel::kMaxTextLength characters, the combining marks past
// ServerModel::kMaxMarks left out; never cut inside a surrogate pair.
QString boundedText(const QString& text) {
    qsizetype marks = 0;
    if (text.size() <= ServerModel::kMaxTextLength) {
        // `mark` adds 0 or 1, and the comparison always holds, so the walk covers the whole text
        // and only counts.
        forEachCharacter(text, [&](QStringView, bool mark) { return (marks += mark) >= 0; });
        if (marks <= ServerModel::kMaxMarks) return text;
    }
    // Reached when the text is too long or has too many marks; the count starts again because this
    // pass decides what is kept.
    QString kept;
    marks = 0;
    forEachCharacter(text, [&](QStringView character, bool mark) {
        // Surplus marks are skipped before the length is tested, so they neither use up room nor
        // end the walk.
        if (mark && marks == ServerModel::kMaxMarks) return true;
        // Length is counted in UTF-16 units. With 255 kept, a surrogate pair would make 257, so
        // the walk stops and the result has 255.
        if (kept.size() + character.size() > ServerModel::kMaxTextLength) return false;
        marks += mark;
        kept += character;
        return true;
    });
    return kept;
}

}  // namespace

ServerModel ServerModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "ServerModel");
    ServerModel server;
    // Cut before it is classified, so the choice below agrees with what isWhiteList and
    // isGameServer later find in the stored name.
    server.name = boundedText(json.requireString(QStringLiteral("name")));
    // Special servers carry fixed names whatever the backend sends.
    if (isWhiteListName(server.name)) {
        // White-list is tested first and wins for a name that contains both words. In both special
        // cases "name_translations" is not read at all.
        server.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Швейцария")},
                                   {QStringLiteral("en"), QStringLiteral("Switzerland")}};
    } else if (isGamingName(server.name)) {
        server.nameTranslations = {{QStringLiteral("ru"), QStringLiteral("Австрия")},
                                   {QStringLiteral("en"), QStringLiteral("Austria")}};
    } else {
        const QMap<QString, QString> translations =
            json.maybeStringMap(QStringLiteral("name_translations"))
                .value_or(QMap<QString, QString>{});
        // QMap iterates in key order, so a surplus drops the codes that sort last. The limit
        // counts stored entries: keys that become equal once cut share one entry, and the later
        // value replaces the earlier.
        for (auto it = translations.begin();
             it != translations.end() && server.nameTranslations.size() < kMaxTranslations; ++it)
            server.nameTranslations.insert(boundedText(it.key()), boundedText(it.value()));
    }
    server.location = boundedText(json.requireString(QStringLiteral("location")));
    server.type = tryParse<PlanCallbackType>(json.maybeString(QStringLiteral("server_type")));
    server.ip = boundedText(json.requireString(QStringLiteral("ip")));
    server.distance = json.requireInt(QStringLiteral("distance"));
    server.speed = json.optionalInt(QStringLiteral("speed"), 0);
    server.icon = json.requireString(QStringLiteral("icon"));
    // Exactly 327680 units are still kept; one more clears the icon, and the server itself stays.
    if (server.icon.size() > kMaxIconLength) server.icon.clear();
    // A server counts as available unless the reply says otherwise.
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

// Tests in the same order as fromJson, so a name with both words gets the white-list picture along
// with the white-list translations.
QString ServerModel::iconAsset() const {
    if (isWhiteList()) return QStringLiteral("assets/images/svg/copter.svg");
    if (isGameServer()) return QStringLiteral("assets/images/svg/game.svg");
    return {};
}

QString ServerModel::getLocalizedName(const QString& languageCode) const {
    if (nameTranslations.isEmpty()) return name;
    // The fallback applies only to a missing language; a translation that is present but empty is
    // returned as it is.
    return nameTranslations.value(languageCode, name);
}

// Leaves out the translations and the icon, whose Base64 text can run to hundreds of thousands of
// characters.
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

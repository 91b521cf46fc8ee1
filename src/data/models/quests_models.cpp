/*
 * Reads three quest-related values from JSON and derives their texts and pictures. QuestsInfoModel
 * stands alone: it is read with defaults, changed through copyWith and written back as JSON text
 * under the same keys. QuestsPrizeModel wraps a QuestsItemModel, so reading or printing a prize
 * passes through the item's own methods. The item keeps its description whole and splits it anew
 * on each request.
 */
#include "data/models/quests_models.h"

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

// An absent flag counts as false. Several keys differ from their field names, such as
// "likes_available" for isLikeAvailable and "tg_subscribe_available" for isSubscribedTg, and
// toJsonString must use the same ones for stored text to read back.
QuestsInfoModel QuestsInfoModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "QuestsInfoModel");
    QuestsInfoModel quests;
    quests.rollTime = json.maybeInt(QStringLiteral("roll_time"));
    quests.isRollAvailable = json.optionalBool(QStringLiteral("roll_available"), false);
    quests.isFeedbackAvailable = json.optionalBool(QStringLiteral("feedback_available"), false);
    quests.isShareAvailable = json.optionalBool(QStringLiteral("share_available"), false);
    quests.isLikeAvailable = json.optionalBool(QStringLiteral("likes_available"), false);
    quests.isRateGoogleMaps = json.optionalBool(QStringLiteral("google_maps_available"), false);
    quests.isRateYandexMaps = json.optionalBool(QStringLiteral("yandex_maps_available"), false);
    quests.isSubscribedTg = json.optionalBool(QStringLiteral("tg_subscribe_available"), false);
    quests.rollSeriesDays = json.optionalInt(QStringLiteral("roll_days"), 0);
    return quests;
}

// The members are written in the order listed here. An absent roll time goes out as 0, so fromJson
// reads it back as a set time of 0, which does not compare equal to an unset one.
QString QuestsInfoModel::toJsonString() const {
    return modeltext::orderedJsonText({
        {QStringLiteral("roll_time"), rollTime.value_or(0)},
        {QStringLiteral("roll_available"), isRollAvailable},
        {QStringLiteral("feedback_available"), isFeedbackAvailable},
        {QStringLiteral("share_available"), isShareAvailable},
        {QStringLiteral("likes_available"), isLikeAvailable},
        {QStringLiteral("google_maps_available"), isRateGoogleMaps},
        {QStringLiteral("yandex_maps_available"), isRateYandexMaps},
        {QStringLiteral("tg_subscribe_available"), isSubscribedTg},
        {QStringLiteral("roll_days"), rollSeriesDays},
    });
}

// Starts from a full copy, so a field that Changes lacks, like the roll time, carries over. An
// explicit false or 0 is a given value and wins: with rollSeriesDays at 3, a change of 0 gives 0,
// while an unset change keeps 3.
QuestsInfoModel QuestsInfoModel::copyWith(const Changes& changes) const {
    QuestsInfoModel copy = *this;
    copy.isFeedbackAvailable = changes.isFeedbackAvailable.value_or(isFeedbackAvailable);
    copy.isLikeAvailable = changes.isLikeAvailable.value_or(isLikeAvailable);
    copy.isRateGoogleMaps = changes.isRateGoogleMaps.value_or(isRateGoogleMaps);
    copy.isRateYandexMaps = changes.isRateYandexMaps.value_or(isRateYandexMaps);
    copy.isRollAvailable = changes.isRollAvailable.value_or(isRollAvailable);
    copy.isShareAvailable = changes.isShareAvailable.value_or(isShareAvailable);
    copy.isSubscribedTg = changes.isSubscribedTg.value_or(isSubscribedTg);
    copy.rollSeriesDays = changes.rollSeriesDays.value_or(rollSeriesDays);
    return copy;
}

// Edits the temporary string that toJsonString returns, so `{"roll_time":0,` becomes
// `{roll_time:0,`. The result is for reading and is no longer JSON.
QString QuestsInfoModel::toString() const {
    return toJsonString().remove(QLatin1Char('"'));
}

QVariant QuestsInfoModel::rollTimeValue() const {
    return modeltext::variant(rollTime);
}

QuestsItemModel QuestsItemModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "QuestsItemModel");
    QuestsItemModel item;
    item.type = tryParse<QuestsItemType>(json.maybeString(QStringLiteral("quest_type")));
    item.callback = json.requireString(QStringLiteral("callback"));
    // "ru" and "en" are both required and are the only keys filled in, so getLocalizedType and
    // getLocalizedValue return empty texts for any other language.
    item.description = {
        {QStringLiteral("ru"), json.requireString(QStringLiteral("description_ru"))},
        {QStringLiteral("en"), json.requireString(QStringLiteral("description_en"))},
    };
    return item;
}

QString QuestsItemModel::picture() const {
    // There is no default case, so compilers that check enum switches can point out a type added
    // later. Until it has a case, such a type gets the boom picture.
    switch (type) {
        case QuestsItemType::discount:
            return QStringLiteral("assets/images/svg/gift_first.svg");
        case QuestsItemType::extension:
            return QStringLiteral("assets/images/svg/gift_second.svg");
        case QuestsItemType::nothing:
            break;
    }
    return QStringLiteral("assets/images/svg/boom.svg");
}

// Must be kept in step with picture: a type that gains a case in one needs its counterpart in the
// other, or the shadow will not match the shape.
QString QuestsItemModel::shadowPicture() const {
    switch (type) {
        case QuestsItemType::discount:
            return QStringLiteral("assets/images/svg/gift_first_shadow.svg");
        case QuestsItemType::extension:
            return QStringLiteral("assets/images/svg/gift_second_shadow.svg");
        case QuestsItemType::nothing:
            break;
    }
    return QStringLiteral("assets/images/svg/boom_shadow.svg");
}

namespace {
// The type word and the value of a description "Скидка 10%"; blanks around either are dropped.
std::pair<QString, QString> splitDescription(const QString& description) {
    // Trimming comes first, or a leading blank would be taken as the separator and leave the type
    // word empty.
    const QString text = description.trimmed();
    // Only an ordinary space separates the parts; a tab or a no-break space inside the text does
    // not.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) return {text, QString()};
    // The second trim absorbs repeated blanks: "Скидка  10%" with two spaces splits at index 6,
    // the rest is " 10%", and the value becomes "10%".
    return {text.left(blank).trimmed(), text.mid(blank + 1).trimmed()};
}
}  // namespace

QString QuestsItemModel::getLocalizedType(const QString& languageCode) const {
    return splitDescription(description.value(languageCode)).first;
}

QString QuestsItemModel::getLocalizedValue(const QString& languageCode) const {
    return splitDescription(description.value(languageCode)).second;
}

QString QuestsItemModel::toString() const {
    return QStringLiteral("QuestItemModel(type: ") + enumText(type) +
           QStringLiteral(", callback: ") + callback + QLatin1Char(')');
}

QVariantMap QuestsItemModel::descriptionMap() const {
    return modeltext::variantMap(description);
}

// The prize is required and is read by the item's own fromJson, whose errors pass straight
// through, so a bad item rejects the whole result.
QuestsPrizeModel QuestsPrizeModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "QuestsPrizeModel");
    QuestsPrizeModel result;
    result.status = tryParse<QuestsPrizeStatusType>(json.maybeString(QStringLiteral("status")));
    result.prize = QuestsItemModel::fromJson(json.requireObject(QStringLiteral("prize")));
    return result;
}

QString QuestsPrizeModel::toString() const {
    return QStringLiteral("QuestsPrizeModel(status: ") + enumText(status) +
           QStringLiteral(", prize: ") + prize.toString() + QLatin1Char(')');
}

#include "moc_quests_models.cpp"

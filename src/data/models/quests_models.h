#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// The account's quest availability: the "quests" member of the subscription and the "quests"
// column of the cached subscription.
struct QuestsInfoModel {
    Q_GADGET
    Q_PROPERTY(QVariant rollTime READ rollTimeValue)
    Q_PROPERTY(bool isRollAvailable MEMBER isRollAvailable)
    Q_PROPERTY(bool isFeedbackAvailable MEMBER isFeedbackAvailable)
    Q_PROPERTY(bool isShareAvailable MEMBER isShareAvailable)
    Q_PROPERTY(bool isLikeAvailable MEMBER isLikeAvailable)
    Q_PROPERTY(bool isRateGoogleMaps MEMBER isRateGoogleMaps)
    Q_PROPERTY(bool isRateYandexMaps MEMBER isRateYandexMaps)
    Q_PROPERTY(bool isSubscribedTg MEMBER isSubscribedTg)
    Q_PROPERTY(qint64 rollSeriesDays MEMBER rollSeriesDays)

public:
    std::optional<qint64> rollTime;  // server time of the last draw, seconds
    bool isRollAvailable = false;
    bool isFeedbackAvailable = false;
    bool isShareAvailable = false;
    bool isLikeAvailable = false;
    bool isRateGoogleMaps = false;
    bool isRateYandexMaps = false;
    bool isSubscribedTg = false;
    qint64 rollSeriesDays = 0;

    // Every key is optional; a present key of another type throws TypeError.
    static QuestsInfoModel fromJson(const QJsonObject& json);
    // The stored JSON text; an absent roll time is written as 0.
    QString toJsonString() const;

    struct Changes {
        std::optional<bool> isFeedbackAvailable;
        std::optional<bool> isLikeAvailable;
        std::optional<bool> isRateGoogleMaps;
        std::optional<bool> isRateYandexMaps;
        std::optional<bool> isRollAvailable;
        std::optional<bool> isShareAvailable;
        std::optional<bool> isSubscribedTg;
        std::optional<qint64> rollSeriesDays;
    };
    // Values not given stay; the roll time always stays.
    QuestsInfoModel copyWith(const Changes& changes) const;

    // toJsonString without its double quotes.
    QString toString() const;
    QVariant rollTimeValue() const;

    bool operator==(const QuestsInfoModel&) const = default;
};

// A quest or prize entry of the prize wheel. Equal when the callbacks are equal.
struct QuestsItemModel {
    Q_GADGET
    QML_VALUE_TYPE(questsItemModel)
    Q_PROPERTY(ModelEnums::QuestsItemType type MEMBER type)
    Q_PROPERTY(QString callback MEMBER callback)
    Q_PROPERTY(QVariantMap description READ descriptionMap)
    Q_PROPERTY(QString picture READ picture)
    Q_PROPERTY(QString shadowPicture READ shadowPicture)

public:
    QuestsItemType type = QuestsItemType::nothing;
    QString callback;
    QMap<QString, QString> description;  // "ru" and "en": a type word, a blank, a value

    // Throws TypeError for a required key that is missing, null or mistyped.
    static QuestsItemModel fromJson(const QJsonObject& json);

    // Asset paths by type: gift_first / gift_second / boom, and their "_shadow" twins.
    QString picture() const;
    QString shadowPicture() const;

    // The description for the language split at its first blank, both parts trimmed: the type
    // word ("Скидка") and the value ("10%"). A description without a blank is all type word and
    // has an empty value; a language without a description gives "".
    Q_INVOKABLE QString getLocalizedType(const QString& languageCode) const;
    Q_INVOKABLE QString getLocalizedValue(const QString& languageCode) const;

    QString toString() const;
    QVariantMap descriptionMap() const;

    friend bool operator==(const QuestsItemModel& a, const QuestsItemModel& b) {
        return a.callback == b.callback;
    }
};

inline size_t qHash(const QuestsItemModel& item, size_t seed = 0) {
    return qHash(item.callback, seed);
}

// The result of the daily roll.
struct QuestsPrizeModel {
    QuestsPrizeStatusType status = QuestsPrizeStatusType::failure;
    QuestsItemModel prize;

    // Throws TypeError when "prize" is not an object or "status" is not a text.
    static QuestsPrizeModel fromJson(const QJsonObject& json);

    QString toString() const;

    bool operator==(const QuestsPrizeModel&) const = default;
};

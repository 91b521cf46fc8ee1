#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// One tariff plan. Its JSON object is also the "plan" column of the cached subscription.
struct SubscriptionPlanModel {
    Q_GADGET
    QML_VALUE_TYPE(subscriptionPlanModel)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QVariantMap name READ nameMap)
    Q_PROPERTY(QString callback MEMBER callback)
    Q_PROPERTY(ModelEnums::PlanCallbackType type READ type)
    Q_PROPERTY(qint64 period MEMBER period)
    Q_PROPERTY(qint64 supportedDevices MEMBER supportedDevices)
    Q_PROPERTY(qint64 price MEMBER price)
    Q_PROPERTY(qint64 discountedPrice MEMBER discountedPrice)
    Q_PROPERTY(qint64 discountAmount MEMBER discountAmount)
    Q_PROPERTY(bool isBestChoice MEMBER isBestChoice)
    Q_PROPERTY(QVariant yearlyPrice READ yearlyPriceValue)
    Q_PROPERTY(QVariant monthlyPrice READ monthlyPriceValue)
    Q_PROPERTY(QVariant weeklyPrice READ weeklyPriceValue)
    Q_PROPERTY(bool isMaxPlan READ isMaxPlan)
    Q_PROPERTY(bool isPopular READ isPopular)

public:
    qint64 id = 0;
    QMap<QString, QString> name;  // language code -> name
    QString callback;             // the plan's code, such as "premium365days"
    qint64 period = 0;            // days
    qint64 supportedDevices = 1;
    qint64 price = 0;
    qint64 discountedPrice = 0;
    qint64 discountAmount = 0;
    bool isBestChoice = false;
    std::optional<qint64> yearlyPrice;
    std::optional<qint64> monthlyPrice;
    std::optional<qint64> weeklyPrice;

    // Throws TypeError for a required key that is missing, null or mistyped.
    static SubscriptionPlanModel fromJson(const QJsonObject& json);
    // Every key but the derived type; absent prices are written as null.
    QJsonObject toJson() const;

    PlanCallbackType type() const { return tryParse<PlanCallbackType>(callback); }
    bool isMaxPlan() const { return callback == QStringLiteral("legend365days"); }
    bool isPopular() const { return callback == QStringLiteral("premium365days"); }

    // 0 for the same plan (equal codes); -1 (a downgrade from `other` to this plan) when this
    // plan's kind ranks lower, or else when its period is shorter; 1 otherwise. Not symmetric:
    // (premium, 365 days) and (legend, 30 days) are each -1 against the other.
    Q_INVOKABLE int compare(const SubscriptionPlanModel& other) const;

    QString toString() const;
    QVariantMap nameMap() const;
    QVariant yearlyPriceValue() const;
    QVariant monthlyPriceValue() const;
    QVariant weeklyPriceValue() const;

    bool operator==(const SubscriptionPlanModel&) const = default;
};

#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/subscription_plan_model.h"

// What the change-plan popup says for a plan against the account's plan: a downgrade (-1), an
// upgrade (1) or an extension of the same plan (0).
struct ChangePlanContent {
    enum class Kind { downgrade, upgrade, extension };

    Kind kind = Kind::extension;
    QString title;  // upper-cased
    QString leadIn;
    QString closing;
    QString buttonText;
    bool outlined = false;
    // "Your current plan «Premium»": the table name of the current plan's kind, as written.
    QString currentPlanText;
    // The full price (never the discounted one) with its period suffix.
    qint64 price = 0;
    QString priceSuffix;

    // None without a current plan: the popup then shows nothing.
    static std::optional<ChangePlanContent> of(const SubscriptionPlanModel& plan,
                                               const std::optional<SubscriptionPlanModel>& current,
                                               bool russian);
    // A plan to show the popup with where none is at hand (the screenshot tool).
    static SubscriptionPlanModel samplePlan();
};

class ChangePlanTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `plan` a SubscriptionPlanModel, `current` one or null. Empty without a current plan, else
    // the fields of ChangePlanContent with "kind" as its name ("downgrade", ...).
    Q_INVOKABLE QVariantMap contentOf(const QVariant& plan, const QVariant& current,
                                      bool russian) const;
};

#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/app_values.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/whitelist_package_model.h"

struct PurchaseState;
struct SubscriptionInfoState;

// What a plan card's buy button does when pressed.
enum class PlanCardAction {
    given,         // the action the card's owner passed in
    restore,       // turn the cancelled auto-renewal back on, then reload the subscription
    changePlan,    // store the plan as the purchase and confirm the change in a popup
    purchaseFlow,  // the buy button's own purchase: sign-in first, else consent and payment method
};

// Everything a plan card shows and does, derived from the plan, the account and the purchase
// selection; the card itself only lays it out.
struct PlanCardLook {
    bool isCurrent = false;
    bool isChosen = false;
    bool isPaidUser = false;
    bool canRestore = false;
    // The plan against the account's plan: -1 lower, 0 same or no account plan, 1 higher.
    int comparison = 0;
    std::optional<QString> topLabel;
    QString buttonText;  // as written; the button upper-cases it
    bool outlined = false;
    PlanCardAction action = PlanCardAction::purchaseFlow;
    qint64 shownPrice = 0;
    QString priceSuffix;
    QList<ProductConditionModel> conditions;
};

struct PackageCardLook {
    QString title;  // the package's name for the language, upper-cased; empty when it has none
    QList<ProductConditionModel> conditions;
    std::optional<QString> topLabel;
    bool isSelected = false;
    QString buttonText;
};

// One row of a plan kind's advantage list.
struct PlanAdvantage {
    QString icon;
    QString text;
};

// The decision tables of the plan and package cards.
class PlanCardRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static PlanCardLook look(const SubscriptionPlanModel& plan, const SubscriptionInfoState& info,
                             const PurchaseState& purchase, bool isInfoView, bool hasGivenAction,
                             const QString& languageCode, bool russian);
    static QList<ProductConditionModel> conditions(const SubscriptionPlanModel& plan, bool russian);
    static PackageCardLook packageLook(const WhitelistPackageModel& package,
                                       const PurchaseState& purchase, const QString& languageCode,
                                       bool russian);
    static QList<PlanAdvantage> advantages(std::optional<PlanCallbackType> type, bool russian);

    // The same for views: `plan` a SubscriptionPlanModel, `info` and `purchase` the holders'
    // states. Keys: the fields of PlanCardLook, with "action" as its name ("given", ...),
    // "topLabel" null when there is none, and "conditions" a list of ProductConditionModel.
    Q_INVOKABLE QVariantMap lookOf(const QVariant& plan, const QVariant& info,
                                   const QVariant& purchase, bool isInfoView, bool hasGivenAction,
                                   const QString& languageCode, bool russian) const;
    Q_INVOKABLE QVariantMap packageLookOf(const QVariant& package, const QVariant& purchase,
                                          const QString& languageCode, bool russian) const;
    // A list of {icon, text}.
    Q_INVOKABLE QVariantList advantagesOf(const QVariant& type, bool russian) const;
};

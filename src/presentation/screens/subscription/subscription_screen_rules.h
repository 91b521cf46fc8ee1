#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

struct PurchaseState;
struct SubscriptionInfoState;

// What the tariff and subscription-management screens choose from the holders' states: the
// period buttons, the plans of the chosen period, the extra action under the plans, the popup
// the management screen opens on entry and the date note of the current plan.
namespace subscription_screen {

enum class ExtraAction { logIn, cancelSubscription, tariffDetails };

// One button per period, in the plans' order: {period, label}; the label is the name of the
// period's first plan in `languageCode` (empty when it has none).
QVariantList periodButtons(const PurchaseState& purchase, const QString& languageCode);
// The plans of the chosen period; empty when none is chosen or the period has no plans.
QVariantList plansOfSelectedPeriod(const PurchaseState& purchase);
ExtraAction extraActionOf(const SubscriptionInfoState& info);
QString extraActionText(ExtraAction action, bool russian);
// {name, arguments} of the popup shown on entering the management screen; empty for none.
QVariantMap initialManagePopup(const SubscriptionInfoState& info);
// The current plan's date line in managing mode; empty outside it or without a date.
QString manageNote(const SubscriptionInfoState& info, bool managing, bool russian);

}  // namespace subscription_screen

class SubscriptionScreenRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariantList periodButtons(const QVariant& purchaseState,
                                           const QString& languageCode) const;
    Q_INVOKABLE QVariantList plansOfSelectedPeriod(const QVariant& purchaseState) const;
    // {kind: "logIn" | "cancelSubscription" | "tariffDetails", text}.
    Q_INVOKABLE QVariantMap extraAction(const QVariant& infoState, bool russian) const;
    Q_INVOKABLE QVariantMap initialManagePopup(const QVariant& infoState) const;
    Q_INVOKABLE QString manageNote(const QVariant& infoState, bool managing, bool russian) const;
    // The website's tariff page, opened in the system browser.
    Q_INVOKABLE QString tariffDetailsLink() const;
};

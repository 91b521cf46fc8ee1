#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/purchase/purchase_state.h"

// The ways from a product card to the payment page. Each one first stores what is being
// bought, so whatever comes next (sign-in, consent, payment method) buys exactly that:
// - buy: an unregistered user signs in first (in the before-purchase mode); a registered one
//   gets the terms consent until it is accepted, then the payment-method choice;
// - change plan: a registered account confirms an upgrade, downgrade or extension first;
// - restore: the cancelled auto-renewal goes back on and the subscription is reloaded.
// Views start them through the QML singleton; the holders come from the locator.
class PurchaseFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString kAuthRoute = QStringLiteral("/auth");

    using QObject::QObject;

    // `view`: the view that asked; when it is gone after the product is stored, the purchase stops.
    static QCoro::Task<> buy(PurchasedProduct product, QPointer<QObject> view = {});
    static QCoro::Task<> changePlan(SubscriptionPlanModel plan, QPointer<QObject> view = {});
    static QCoro::Task<> restore();
    // The consent while the terms are not accepted, else the payment-method choice; not waited
    // for, so the popup stays while its opener goes on.
    static void continuePurchase();
    // Address of the public offer's terms.
    static QString termsLink();

    // `product`: a SubscriptionPlanModel or a WhitelistPackageModel; anything else does nothing.
    Q_INVOKABLE QCoro::QmlTask startBuy(const QVariant& product, QObject* view = nullptr) const;
    Q_INVOKABLE QCoro::QmlTask startChangePlan(const QVariant& plan, QObject* view = nullptr) const;
    Q_INVOKABLE QCoro::QmlTask startRestore() const;
    Q_INVOKABLE void startContinuePurchase() const { continuePurchase(); }
    // Opens the payment-method choice (after the consent or a confirmed change).
    Q_INVOKABLE void openPaymentMethods() const;
    Q_INVOKABLE QString terms() const { return termsLink(); }
};

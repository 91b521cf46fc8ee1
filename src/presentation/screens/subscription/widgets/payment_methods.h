#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

#include "data/repositories/payment_repository.h"

// One payment method of the choice popup.
struct PaymentMethod {
    PaymentService provider = PaymentService::stripe;
    QString title;
    QString icon;
    QStringList brandIcons;
    QString note;  // shown while the method is selected; empty for none
};

// The methods offered, in order: the Russian ones (card, Sberpay, fast payment system) when the
// region has them or all methods were asked for, then foreign card and cryptocurrency. The
// store's own method is never offered here.
class PaymentMethods : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QList<PaymentMethod> offered(bool haveRussianPaymentMethods, bool showAll, bool russian);

    // A list of {provider (PaymentService value), title, icon, brandIcons, note}.
    Q_INVOKABLE QVariantList offeredOf(bool haveRussianPaymentMethods, bool showAll,
                                       bool russian) const;

    // A brand mark drawn in one colour (black), which takes the text's colour so that it shows
    // on either theme's button; the others keep their own colours.
    Q_INVOKABLE static bool isOneColourMark(const QString& icon);
};

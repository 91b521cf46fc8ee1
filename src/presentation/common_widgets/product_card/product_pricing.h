#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/subscription_plan_model.h"

// How money reads on cards and popups: whole amounts as plain digits, the currency text after
// them, discounts as "-N%". No rounding, grouping or currency formatting on purpose: the amounts
// are the backend's and must read exactly as billed.
class ProductPricing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QString currency(bool russian);
    static QString amountText(qint64 amount);
    // "RUB/year"; a period other than a year, month or week has no word: the currency alone.
    static QString periodSuffix(qint64 periodDays, bool russian);
    // What follows a price: the currency alone for a free price (nothing is billed per period),
    // else the period suffix above.
    static QString priceSuffix(qint64 price, qint64 periodDays, bool russian);
    // "-20%"; empty (no badge) for none, 0 or a negative amount.
    static QString discountText(std::optional<qint64> amount);
    // The discounted price while the plan has a discount, else its price.
    static qint64 shownPrice(const SubscriptionPlanModel& plan);

    Q_INVOKABLE QString currencyText(bool russian) const { return currency(russian); }
    Q_INVOKABLE QString amount(const QVariant& value) const;
    Q_INVOKABLE QString suffixFor(const QVariant& periodDays, bool russian) const;
    // `amount` as QML holds it: a number, or undefined/null for none.
    Q_INVOKABLE QString discount(const QVariant& amount) const;
};

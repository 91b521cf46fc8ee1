#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>
#include <QtQml/qqmlregistration.h>

#include "data/models/subscription_plan_model.h"
#include "data/models/whitelist_package_model.h"

// What the next payment buys: a tariff plan or a white-list traffic packet.
using PurchasedProduct = std::variant<SubscriptionPlanModel, WhitelistPackageModel>;

// The plan or packet code that the backend bills.
QString callbackOf(const PurchasedProduct& product);
// A view's product: a SubscriptionPlanModel or a WhitelistPackageModel value; none for anything
// else.
std::optional<PurchasedProduct> purchasedProductFrom(const QVariant& value);

// The plans of one period in days, dearest first.
struct PlanGroup {
    Q_GADGET
    Q_PROPERTY(qint64 period MEMBER period)
    Q_PROPERTY(QVariantList plans READ plansValue)

public:
    qint64 period = 0;
    QList<SubscriptionPlanModel> plans;

    QVariantList plansValue() const;
    bool operator==(const PlanGroup&) const = default;
};

// The fields a copy may replace; an empty field keeps the current value, except `paymentUrl`,
// which is taken exactly as given (a payment page is announced by one state only).
// `paymentId` stays until it is given, so the payment's status can be asked for as long as its
// poll runs; giving an empty value clears it.
struct PurchaseStateChanges {
    std::optional<QList<PlanGroup>> plans;
    std::optional<SubscriptionPlanModel> currentPlan;
    std::optional<qint64> selectedPeriodFilter;
    std::optional<SubscriptionPlanModel> selectedPlan;
    std::optional<QList<WhitelistPackageModel>> packages;
    std::optional<WhitelistPackageModel> selectedPackage;
    std::optional<PurchasedProduct> purchasedProduct;
    std::optional<QString> paymentUrl;
    std::optional<std::optional<QString>> paymentId;
    std::optional<bool> isPurchaseSuccess;
    std::optional<bool> showAllPaymentMethods;
    std::optional<bool> haveRussianPaymentMethods;
    std::optional<QString> errorMessage;
};

// Tariff plans by period, the account's current plan, what the user picked, and one web payment.
struct PurchaseState {
    Q_GADGET
    QML_VALUE_TYPE(purchaseState)
    Q_PROPERTY(QVariantList plans READ plansValue)
    Q_PROPERTY(QVariant currentPlan READ currentPlanValue)
    Q_PROPERTY(QVariant selectedPeriodFilter READ selectedPeriodFilterValue)
    Q_PROPERTY(QVariant selectedPlan READ selectedPlanValue)
    Q_PROPERTY(QVariantList packages READ packagesValue)
    Q_PROPERTY(QVariant selectedPackage READ selectedPackageValue)
    Q_PROPERTY(QVariant purchasedProduct READ purchasedProductValue)
    Q_PROPERTY(QVariant paymentUrl READ paymentUrlValue)
    Q_PROPERTY(QVariant paymentId READ paymentIdValue)
    Q_PROPERTY(bool isPurchaseSuccess MEMBER isPurchaseSuccess)
    Q_PROPERTY(bool showAllPaymentMethods MEMBER showAllPaymentMethods)
    Q_PROPERTY(bool haveRussianPaymentMethods MEMBER haveRussianPaymentMethods)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue)
    Q_PROPERTY(QVariant maxTariffPlan READ maxTariffPlanValue)

public:
    // Periods in the order of their first plan in the backend's list.
    QList<PlanGroup> plans;
    std::optional<SubscriptionPlanModel> currentPlan;
    std::optional<qint64> selectedPeriodFilter;
    std::optional<SubscriptionPlanModel> selectedPlan;
    QList<WhitelistPackageModel> packages;
    std::optional<WhitelistPackageModel> selectedPackage;
    std::optional<PurchasedProduct> purchasedProduct;
    std::optional<QString> paymentUrl;
    std::optional<QString> paymentId;
    // True for 2 seconds after a paid status.
    bool isPurchaseSuccess = false;
    bool showAllPaymentMethods = false;
    bool haveRussianPaymentMethods = false;
    std::optional<QString> errorMessage;

    PurchaseState copyWith(const PurchaseStateChanges& changes) const;

    // The plans of `period`; none when no plan has that period.
    const QList<SubscriptionPlanModel>* plansOf(qint64 period) const;
    // The first "legend" plan of the yearly list.
    std::optional<SubscriptionPlanModel> maxTariffPlan() const;

    QVariantList plansValue() const;
    QVariant currentPlanValue() const;
    QVariant selectedPeriodFilterValue() const;
    QVariant selectedPlanValue() const;
    QVariantList packagesValue() const;
    QVariant selectedPackageValue() const;
    QVariant purchasedProductValue() const;
    QVariant paymentUrlValue() const;
    QVariant paymentIdValue() const;
    QVariant errorMessageValue() const;
    QVariant maxTariffPlanValue() const;

    bool operator==(const PurchaseState&) const = default;
};

Q_DECLARE_METATYPE(PurchaseState)

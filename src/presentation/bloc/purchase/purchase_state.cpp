/*
 * Holds the read side of the purchase state: making changed copies, looking up plans by period,
 * and converting models to variants for QML. The cubits pass changes to copyWith, and QML reads
 * the result through the Value methods, which share two helpers for optionals and lists. A product
 * crosses this border in both directions, through purchasedProductValue outwards and
 * purchasedProductFrom inwards.
 */
#include "presentation/bloc/purchase/purchase_state.h"

namespace {
// An absent field becomes an invalid QVariant, which QML sees as undefined.
template <typename T>
QVariant valueOf(const std::optional<T>& field) {
    return field ? QVariant::fromValue(*field) : QVariant();
}
template <typename T>
QVariantList listOf(const QList<T>& items) {
    QVariantList list;
    for (const T& item : items) list.append(QVariant::fromValue(item));
    return list;
}
}  // namespace

QString callbackOf(const PurchasedProduct& product) {
    return std::visit([](const auto& item) { return item.callback; }, product);
}

// Compares exact meta types and converts nothing, so an invalid variant, a string or a map gives
// no product.
std::optional<PurchasedProduct> purchasedProductFrom(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<SubscriptionPlanModel>())
        return PurchasedProduct(value.value<SubscriptionPlanModel>());
    if (value.metaType() == QMetaType::fromType<WhitelistPackageModel>())
        return PurchasedProduct(value.value<WhitelistPackageModel>());
    return std::nullopt;
}

QVariantList PlanGroup::plansValue() const {
    return listOf(plans);
}

// Absent changes keep the old value, with paymentUrl as the exception.
PurchaseState PurchaseState::copyWith(const PurchaseStateChanges& c) const {
    PurchaseState next = *this;
    if (c.plans) next.plans = *c.plans;
    if (c.currentPlan) next.currentPlan = c.currentPlan;
    if (c.selectedPeriodFilter) next.selectedPeriodFilter = c.selectedPeriodFilter;
    if (c.selectedPlan) next.selectedPlan = c.selectedPlan;
    if (c.packages) next.packages = *c.packages;
    if (c.selectedPackage) next.selectedPackage = c.selectedPackage;
    if (c.purchasedProduct) next.purchasedProduct = c.purchasedProduct;
    // Assigned without a test, so a link survives only in the state that delivers it: after a link
    // is emitted, a change of showAllPaymentMethods alone already removes it. Views must act on it
    // when it arrives.
    next.paymentUrl = c.paymentUrl;
    // Unwrapped once, so a change can itself carry an empty id; that is how the cubit clears the
    // payment.
    if (c.paymentId) next.paymentId = *c.paymentId;
    if (c.isPurchaseSuccess) next.isPurchaseSuccess = *c.isPurchaseSuccess;
    if (c.showAllPaymentMethods) next.showAllPaymentMethods = *c.showAllPaymentMethods;
    if (c.haveRussianPaymentMethods) next.haveRussianPaymentMethods = *c.haveRussianPaymentMethods;
    if (c.errorMessage) next.errorMessage = c.errorMessage;
    return next;
}

// The pointer refers to this state's own list and is valid only as long as that list is; null when
// no group has the period.
const QList<SubscriptionPlanModel>* PurchaseState::plansOf(qint64 period) const {
    for (const PlanGroup& group : plans)
        if (group.period == period) return &group.plans;
    return nullptr;
}

// Looks only among the 365-day plans and takes the first legend one, the dearest of them given the
// cubit's price order.
std::optional<SubscriptionPlanModel> PurchaseState::maxTariffPlan() const {
    const QList<SubscriptionPlanModel>* yearly = plansOf(365);
    if (!yearly) return std::nullopt;
    for (const SubscriptionPlanModel& plan : *yearly)
        if (plan.type() == PlanCallbackType::legend) return plan;
    return std::nullopt;
}

QVariantList PurchaseState::plansValue() const {
    return listOf(plans);
}
QVariant PurchaseState::currentPlanValue() const {
    return valueOf(currentPlan);
}
QVariant PurchaseState::selectedPeriodFilterValue() const {
    return valueOf(selectedPeriodFilter);
}
QVariant PurchaseState::selectedPlanValue() const {
    return valueOf(selectedPlan);
}
QVariantList PurchaseState::packagesValue() const {
    return listOf(packages);
}
QVariant PurchaseState::selectedPackageValue() const {
    return valueOf(selectedPackage);
}
QVariant PurchaseState::purchasedProductValue() const {
    if (!purchasedProduct) return {};
    // Unpacks the alternative, so QML gets the plan or package itself, in a form
    // purchasedProductFrom accepts back.
    return std::visit([](const auto& item) { return QVariant::fromValue(item); },
                      *purchasedProduct);
}
QVariant PurchaseState::paymentUrlValue() const {
    return valueOf(paymentUrl);
}
QVariant PurchaseState::paymentIdValue() const {
    return valueOf(paymentId);
}
// Undefined before the first error and an empty string after resetError, so both stand for no
// error.
QVariant PurchaseState::errorMessageValue() const {
    return valueOf(errorMessage);
}
QVariant PurchaseState::maxTariffPlanValue() const {
    return valueOf(maxTariffPlan());
}

#include "moc_purchase_state.cpp"

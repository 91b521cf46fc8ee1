/*
 * Drives a purchase through a PlatformStore and reports its progress as state. A product from QML
 * is unpacked to a plan or a package, the store is asked whether it is available, and buyInStore
 * then checks the product id, marks the purchase pending and hands over to the store. Failures on
 * the way end as a purchaseError text with pending switched off.
 */
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"

#include <QPointer>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {
const QString kLogPrefix = QStringLiteral("subscription_google_play buySubscription error: ");
}

GooglePlayPurchaseState GooglePlayPurchaseState::copyWith(
    const GooglePlayPurchaseStateChanges& c) const {
    GooglePlayPurchaseState next = *this;
    if (c.purchasePending) next.purchasePending = *c.purchasePending;
    if (c.purchaseError) next.purchaseError = c.purchaseError;
    if (c.planCallback) next.planCallback = c.planCallback;
    return next;
}

QVariant GooglePlayPurchaseState::purchaseErrorValue() const {
    return purchaseError ? QVariant(*purchaseError) : QVariant();
}

QVariant GooglePlayPurchaseState::planCallbackValue() const {
    return planCallback ? QVariant(*planCallback) : QVariant();
}

// A null store is replaced by UnavailableStore, so m_store can be used without a null check.
GooglePlayPurchaseCubit::GooglePlayPurchaseCubit(AppLogger& logger,
                                                 std::unique_ptr<PlatformStore> store,
                                                 QObject* parent)
    : Cubit(QStringLiteral("GooglePlayPurchaseCubit"), GooglePlayPurchaseState{}, parent),
      m_logger(logger),
      m_store(store ? std::move(store) : std::make_unique<UnavailableStore>()) {}

GooglePlayPurchaseCubit::~GooglePlayPurchaseCubit() = default;

QCoro::Task<> GooglePlayPurchaseCubit::buySubscription(PurchasedProduct product) {
    // The cubit may be destroyed while the coroutine is suspended, so self is tested after each
    // co_await here before members are used.
    QPointer<GooglePlayPurchaseCubit> self(this);
    const bool available = co_await m_store->isAvailable();
    if (!self) co_return;
    if (!available) {
        emit(state().copyWith(
            {.purchasePending = false,
             .purchaseError = QStringLiteral("Store unavailable. Please try again later.")}));
        reportFailure(m_logger, kLogPrefix, QStringLiteral("Store unavailable"));
        co_return;
    }
    // The guarded call yields a text when buyInStore throws, for instance on an unknown product,
    // and nothing on success.
    const std::optional<QString> failure =
        co_await guarded(m_logger, buyInStore(std::move(product)), kLogPrefix);
    if (!self || !failure) co_return;
    emit(state().copyWith(
        {.purchasePending = false,
         .purchaseError = QStringLiteral("Failed to initiate purchase: ") + *failure}));
}

QCoro::Task<> GooglePlayPurchaseCubit::buyInStore(PurchasedProduct product) {
    const qint64 id = std::visit([](const auto& item) { return item.id; }, product);
    // Store ids are the backend ids in decimal: id 42 is looked up as "42".
    const QString productId = QString::number(id);
    if (!m_store->productIds().contains(productId))
        throw AppException(QStringLiteral("No product is found"));
    // Emitted before the store call, so the view shows the pending purchase while the store works;
    // an unknown product has already thrown and never becomes pending.
    emit(state().copyWith({.purchasePending = true, .planCallback = callbackOf(product)}));
    // White-list packages are bought as consumables, subscription plans are not.
    const bool consumable = std::holds_alternative<WhitelistPackageModel>(product);
    co_await m_store->buy(productId, consumable);
}

QCoro::QmlTask GooglePlayPurchaseCubit::startBuySubscription(QVariant product) {
    const std::optional<PurchasedProduct> chosen = purchasedProductFrom(product);
    if (!chosen) return startOperation(nothingToDo());
    return startOperation(buySubscription(*chosen));
}

void GooglePlayPurchaseCubit::resetError() {
    // Clears with an empty string, since copyWith reads an absent value as "keep the old message".
    emit(state().copyWith({.purchaseError = QString()}));
}

#include "moc_google_play_purchase_cubit.cpp"

/*
 * Runs the purchase actions of a product card as coroutines. Buying and changing a plan first
 * store the product in the purchase holder, then go on to sign-in, the purchase popups or the
 * change confirmation; restoring works on the subscription holder alone. The start functions are
 * the QML side: they check the passed value and wrap the coroutine in a task QML can wait for.
 */
#include "presentation/common_widgets/product_card/purchase_flow.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"

namespace {

// Takes its arguments by value, so the coroutine owns them for as long as the popup call is
// suspended.
QCoro::Task<> openUnawaited(QString component, QVariantMap arguments) {
    co_await PlatformService::openPopup(std::move(component), std::move(arguments));
}

// Gives QML a task that finishes at once when there is nothing to do, so callers can wait on the
// result either way.
QCoro::Task<> nothing() {
    co_return;
}

}  // namespace

QCoro::Task<> PurchaseFlow::buy(PurchasedProduct product, QPointer<QObject> view) {
    // Must be read before the first co_await: afterwards a null pointer could mean either that no
    // view was given or that the view was destroyed. Only the second stops the purchase.
    const bool fromView = !view.isNull();
    co_await sl.get<PurchaseCubit>().setPurchasedProduct(std::move(product));
    if (fromView && !view) co_return;
    if (!sl.get<SubscriptionInfoCubit>().state().isRegisteredUser) {
        // Set before the push, so the mode is in place when the sign-in route opens.
        sl.get<AuthCubit>().setAuthScreenMode(AuthScreenMode::beforePurchase);
        sl.get<AppRouter>().push(kAuthRoute);
        co_return;
    }
    continuePurchase();
}

QCoro::Task<> PurchaseFlow::changePlan(SubscriptionPlanModel plan, QPointer<QObject> view) {
    const bool fromView = !view.isNull();
    // The plan is passed without a move because the popup arguments below need it again.
    co_await sl.get<PurchaseCubit>().setPurchasedProduct(plan);
    if (fromView && !view) co_return;
    QVariantMap arguments{{QStringLiteral("plan"), QVariant::fromValue(plan)}};
    // Not waited for: the card's button would spin under the popup until it closes.
    runDetached(openUnawaited(PopupNames::kChangePlanPopup, std::move(arguments)),
                QStringLiteral("plan_card changePlan"));
}

QCoro::Task<> PurchaseFlow::restore() {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    // The holder may be destroyed while the restore is awaited; the plain reference would not show
    // that, the guarded pointer does.
    QPointer<SubscriptionInfoCubit> self(&subscription);
    co_await subscription.restoreSubscription();
    if (!self) co_return;
    co_await subscription.initializeActualSubscriptionInfo();
}

void PurchaseFlow::continuePurchase() {
    // The holder picks the popup and runs it to its close whether or not anyone awaits it.
    sl.get<SubscriptionInfoCubit>().startPurchase();
}

QString PurchaseFlow::termsLink() {
    return ApiConstant::baseWebLink() + QStringLiteral("/terms_of_service.pdf");
}

QCoro::QmlTask PurchaseFlow::startBuy(const QVariant& product, QObject* view) const {
    const std::optional<PurchasedProduct> chosen = purchasedProductFrom(product);
    if (!chosen) return QCoro::QmlTask(nothing());
    return QCoro::QmlTask(buy(*chosen, view));
}

QCoro::QmlTask PurchaseFlow::startChangePlan(const QVariant& plan, QObject* view) const {
    // The exact type is required because value() on an unrelated type would yield a default-built
    // plan, which would then be stored as the purchase.
    if (plan.metaType() != QMetaType::fromType<SubscriptionPlanModel>())
        return QCoro::QmlTask(nothing());
    return QCoro::QmlTask(changePlan(plan.value<SubscriptionPlanModel>(), view));
}

QCoro::QmlTask PurchaseFlow::startRestore() const {
    return QCoro::QmlTask(restore());
}

void PurchaseFlow::openPaymentMethods() const {
    runDetached(openUnawaited(PopupNames::kSelectPaymentMethodPopup, {}),
                QStringLiteral("purchase payment methods"));
}

#include "moc_purchase_flow.cpp"

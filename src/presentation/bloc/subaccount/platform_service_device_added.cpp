/*
 * Refreshes the subscription and then the device list, and opens the success popup with the plan
 * to show. The popup runs detached, so the task ends without waiting for the user to close it.
 * Each object used after a suspension is watched by a QPointer, because it may be destroyed
 * meanwhile.
 */
#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

// The parameters are taken by value: this coroutine outlives the caller's locals, so its own frame
// has to hold them.
QCoro::Task<> openPopupNamed(QString component, QVariantMap arguments, PopupOptions options) {
    co_await PlatformService::openPopup(component, arguments, options);
}

}  // namespace

QCoro::Task<> PlatformService::showDeviceAddedPopup(QObject* view) {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    SubaccountCubit& subaccounts = sl.get<SubaccountCubit>();
    co_await showDeviceAddedPopup(subscription, subaccounts, view);
}

QCoro::Task<> PlatformService::showDeviceAddedPopup(SubscriptionInfoCubit& subscription,
                                                    SubaccountCubit& subaccounts, QObject* view) {
    QPointer<QObject> viewGuard(view);
    QPointer<SubscriptionInfoCubit> subscriptionGuard(&subscription);
    QPointer<SubaccountCubit> subaccountsGuard(&subaccounts);
    // An active paid plan is shown as it was before the refresh.
    std::optional<SubscriptionPlanModel> plan;
    {
        const SubscriptionInfoState& before = subscription.state();
        if (!before.isDemo && !before.isFreePlan && before.isStatusActive) plan = before.plan;
    }
    co_await subscription.initializeActualSubscriptionInfo(true);
    if (!subaccountsGuard) co_return;
    co_await subaccounts.loadDevices();
    // A null view is allowed and does not stop the popup; only a view that was given and has since
    // been destroyed does.
    if ((view && !viewGuard) || !subscriptionGuard) co_return;
    // After a demo, free or inactive plan nothing was remembered, so the refreshed plan is shown.
    if (!plan) plan = subscription.state().plan;
    QVariantMap arguments{{QStringLiteral("plan"), plan ? QVariant::fromValue(*plan) : QVariant()}};
    PopupOptions options;
    options.isDismissible = false;
    runDetached(openPopupNamed(PopupNames::kAuthSuccessPopup, arguments, options),
                QStringLiteral("showDeviceAddedPopup"));
}

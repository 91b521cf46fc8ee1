/*
 * Settles which plan is selected, chooses the page that fits the subscription, pushes it and
 * returns its route. The shorter overload only fetches the two cubits from the service locator.
 */
#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

QString PlatformService::goToSubscription(bool isRedirectToPlans,
                                          std::optional<SubscriptionPlanModel> planToSelect) {
    return goToSubscription(sl.get<SubscriptionInfoCubit>(), sl.get<PurchaseCubit>(),
                            isRedirectToPlans, std::move(planToSelect));
}

QString PlatformService::goToSubscription(SubscriptionInfoCubit& subscription,
                                          PurchaseCubit& purchase, bool isRedirectToPlans,
                                          std::optional<SubscriptionPlanModel> planToSelect) {
    // The selection is made before the route is pushed, so the page opens with it in place.
    if (planToSelect)
        purchase.selectPlan(*planToSelect);
    else
        purchase.setInitialSelectedPlan();
    const SubscriptionInfoState& state = subscription.state();
    // Free and demo users go to the plan list, and so does a paying user when isRedirectToPlans is
    // set.
    const bool managesPaidPlan = !state.isFreePlan && !state.isDemo && !isRedirectToPlans;
    const QString route =
        managesPaidPlan ? QStringLiteral("/subscription_manage") : QStringLiteral("/subscription");
    pushRoute(route);
    return route;
}

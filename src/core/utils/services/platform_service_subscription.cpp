/*
 * Moves the app between routes through a callback installed from outside, and picks which
 * subscription page to open from the current subscription state. Both callbacks are file-level
 * variables shared by the whole process and stay empty until their setters run; until then
 * pushRoute answers false and getRouterPathList answers nullopt. The shorter goToSubscription
 * takes its cubits from the locator and leaves the work to the longer one.
 */
#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

namespace {
std::function<void(const QString&)> g_routeNavigator;
std::function<QStringList()> g_routerPathList;
}  // namespace

void PlatformService::setRouteNavigator(std::function<void(const QString& route)> navigator) {
    g_routeNavigator = std::move(navigator);
}

bool PlatformService::pushRoute(const QString& route) {
    if (!g_routeNavigator) return false;
    g_routeNavigator(route);
    return true;
}

std::optional<QStringList> PlatformService::getRouterPathList() {
    if (!g_routerPathList) return std::nullopt;
    return g_routerPathList();
}

void PlatformService::setRouterPathListProvider(std::function<QStringList()> provider) {
    g_routerPathList = std::move(provider);
}

QString PlatformService::goToSubscription(bool isRedirectToPlans,
                                          std::optional<SubscriptionPlanModel> planToSelect) {
    return goToSubscription(sl.get<SubscriptionInfoCubit>(), sl.get<PurchaseCubit>(),
                            isRedirectToPlans, std::move(planToSelect));
}

QString PlatformService::goToSubscription(SubscriptionInfoCubit& subscription,
                                          PurchaseCubit& purchase, bool isRedirectToPlans,
                                          std::optional<SubscriptionPlanModel> planToSelect) {
    // The plan is selected before the navigator runs, so the page that opens finds the selection
    // already made.
    if (planToSelect)
        purchase.selectPlan(*planToSelect);
    else
        purchase.setInitialSelectedPlan();
    const SubscriptionInfoState& state = subscription.state();
    // All three conditions must hold for the manage page: a paid, non-demo account with
    // isRedirectToPlans true still gets "/subscription".
    const bool managesPaidPlan = !state.isFreePlan && !state.isDemo && !isRedirectToPlans;
    const QString route =
        managesPaidPlan ? QStringLiteral("/subscription_manage") : QStringLiteral("/subscription");
    // The route is returned even without a navigator, so the result does not tell whether
    // navigation took place.
    if (g_routeNavigator) g_routeNavigator(route);
    return route;
}

// The offer, cancellation and subscription-state popups in the account states they tell apart.

#include "core/config/di/service_locator.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "shot_states.h"

namespace {

SubscriptionPlanModel planOf(const QString& callback, qint64 period, qint64 discount) {
    SubscriptionPlanModel plan;
    plan.callback = callback;
    plan.period = period;
    plan.price = 4990;
    plan.discountedPrice = discount > 0 ? 3990 : 4990;
    plan.discountAmount = discount;
    plan.supportedDevices = callback.startsWith(QStringLiteral("legend")) ? 10 : 5;
    plan.name = {{QStringLiteral("en"), QStringLiteral("Yearly")},
                 {QStringLiteral("ru"), QStringLiteral("Годовая")}};
    return plan;
}

struct Account {
    bool hasPlan = true;
    qint64 daysRemaining = 2;
    QString trafficLimit = QStringLiteral("15");
    QString period = QStringLiteral("month");
    std::optional<QString> resetTime = QStringLiteral("01.02.2025");
};

// A paid yearly premium plan (or none) with its traffic, and the yearly plans on offer.
void stage(const Account& account) {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    SubscriptionInfoState state = subscription.state();
    state.plan = account.hasPlan ? std::optional(planOf(QStringLiteral("premium365days"), 365, 20))
                                 : std::nullopt;
    state.isStatusActive = account.hasPlan;
    state.isFreePlan = !account.hasPlan;
    state.isDemo = false;
    state.daysRemaining = account.daysRemaining;
    // 2025-02-01 12:00 UTC: the same day in every zone the shots may run in.
    state.expirationDateSec = 1738411200;
    TrafficInfoModel traffic;
    traffic.trafficLimit = account.trafficLimit;
    traffic.period = account.period;
    traffic.resetTime = account.resetTime;
    state.trafficInfo = traffic;
    subscription.seed(state);
}

void stageOffers(bool withPlans) {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    PurchaseState state = purchase.state();
    state.plans.clear();
    if (withPlans)
        state.plans = {PlanGroup{365,
                                 {planOf(QStringLiteral("legend365days"), 365, 0),
                                  planOf(QStringLiteral("premium365days"), 365, 20)}}};
    purchase.seed(state);
}

const auto withPlan = [] {
    stage({});
    stageOffers(true);
};
const auto withoutPlan = [] {
    stage({.hasPlan = false});
    stageOffers(true);
};

const screenshots::ShotStates endSubscription(
    "EndSubscriptionPopup",
    {{"plan", {}, withPlan},
     {"zero_limit", {}, [] { stage({.trafficLimit = QStringLiteral("0")}); }},
     {"no_plan", {}, withoutPlan}});

const screenshots::ShotStates reachTrafficLimit(
    "ReachTrafficLimitPopup", {{"limit_and_reset", {}, withPlan},
                               {"zero_limit",
                                {},
                                [] {
                                    stage({.trafficLimit = QStringLiteral("0"),
                                           .period = QStringLiteral("day"),
                                           .resetTime = std::nullopt});
                                }},
                               {"reset_only", {}, [] { stage({.trafficLimit = QString()}); }}});

const screenshots::ShotStates maximumProtection(
    "MaximumProtectionPlanPopup",
    {{"unsubscribe", {}, withPlan},
     {"offer", {{QStringLiteral("showUnsubscribe"), false}}, withPlan},
     {"no_plan", {}, [] { stageOffers(false); }}});

const screenshots::ShotStates restoreSubscription("RestoreSubscriptionPopup",
                                                  {{"plan", {}, withPlan},
                                                   {"no_plan", {}, withoutPlan}});

const screenshots::ShotStates unsubscriptionSuccess("UnsubscriptionSuccessPopup",
                                                    {{"plan", {}, withPlan},
                                                     {"no_plan", {}, withoutPlan}});

const screenshots::ShotStates subscriptionSuccess("SubscriptionSuccessPopup",
                                                  {{"plan", {}, withPlan},
                                                   {"no_plan", {}, withoutPlan}});

const screenshots::ShotStates recurringActive(
    "RecurringActivePopup", {{"1_day", {}, [] { stage({.daysRemaining = 1}); }},
                             {"0_days", {}, [] { stage({.daysRemaining = 0}); }},
                             {"2_days_no_plan", {}, [] { stage({.hasPlan = false}); }}});

const screenshots::ShotStates subscriptionExpiring(
    "SubscriptionExpiringPopup",
    {{"0_days", {}, [] { stage({.daysRemaining = 0}); }},
     {"1_day", {}, [] { stage({.daysRemaining = 1}); }},
     {"2_days", {}, [] { stage({.daysRemaining = 2}); }},
     {"21_days", {}, [] { stage({.daysRemaining = 21}); }},
     {"5_days_no_plan", {}, [] { stage({.hasPlan = false, .daysRemaining = 5}); }}});

}  // namespace

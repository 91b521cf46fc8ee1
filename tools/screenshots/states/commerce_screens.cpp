// The tariff, subscription, account-panel, promo-code, traffic, product and web pages: before
// and after the plans arrive, for an unregistered and a paying account, with a running
// discount, in managing mode, with the code entry in the side pane, and the product pages of
// other keys.
#include <QQuickItem>
#include <QVariant>
#include <chrono>

#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "dev_backend.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "shot_states.h"

namespace {

void plansLoaded() {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    if (purchase.state().plans.isEmpty())
        testsupport::awaitTask(purchase.initializeSubscriptionPlan());
    purchase.setInitialSelectedPlan();
}

void noPlans() {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    purchase.seed(
        purchase.state().copyWith({.plans = QList<PlanGroup>{}, .selectedPeriodFilter = 0}));
}

std::optional<SubscriptionPlanModel> loadedPlan(const QString& callback) {
    for (const PlanGroup& group : sl.get<PurchaseCubit>().state().plans)
        for (const SubscriptionPlanModel& plan : group.plans)
            if (plan.callback == callback) return plan;
    return std::nullopt;
}

// `callback` as the account's renewing or ending plan.
std::function<void()> payingAccount(const QString& callback, bool recurring,
                                    bool discount = false) {
    return [callback, recurring, discount] {
        plansLoaded();
        SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
        SubscriptionInfoStateChanges changes{.status = SubscriptionInfoStatus::loaded,
                                             .isStatusActive = true,
                                             .isRegisteredUser = true,
                                             .plan = loadedPlan(callback),
                                             .expirationDate = QStringLiteral("01.07.2027"),
                                             .isRecurring = recurring,
                                             .isDemo = false,
                                             .isFreePlan = false,
                                             .haveDiscount = discount};
        info.seed(info.state().copyWith(changes));
        PurchaseCubit& purchase = sl.get<PurchaseCubit>();
        purchase.seed(purchase.state().copyWith({.currentPlan = loadedPlan(callback)}));
        DiscountTimerCubit& timer = sl.get<DiscountTimerCubit>();
        if (discount)
            timer.seed(DiscountTimerState{std::chrono::seconds(5 * 3600 + 42 * 60 + 7)});
        else
            timer.seed(DiscountTimerState{});
    };
}

void unregistered() {
    plansLoaded();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(info.state().copyWith({.isRegisteredUser = false, .haveDiscount = false}));
    sl.get<DiscountTimerCubit>().seed(DiscountTimerState{});
}

const screenshots::ShotStates tariffs(
    "SubscriptionScreen", {
                              {QStringLiteral("unregistered"), {}, unregistered},
                              {QStringLiteral("loading"), {}, noPlans},
                              {QStringLiteral("renewing_discount"),
                               {},
                               payingAccount(QStringLiteral("premium365days"), true, true)},
                              {QStringLiteral("month_period"),
                               {},
                               [] {
                                   payingAccount(QStringLiteral("premium365days"), false)();
                                   sl.get<PurchaseCubit>().setPlanCategory(30);
                               }},
                          });

const screenshots::ShotStates management(
    "SubscriptionManageScreen",
    {
        {QStringLiteral("legend"), {}, payingAccount(QStringLiteral("legend365days"), true)},
        {QStringLiteral("managing_renewing"),
         {},
         payingAccount(QStringLiteral("legend365days"), true),
         [](QQuickItem* shown) { screenshots::press(shown, QStringLiteral("managingButton")); }},
        {QStringLiteral("restore_popup"),
         {},
         payingAccount(QStringLiteral("premium365days"), false, true)},
    });

const screenshots::ShotStates accountPanel(
    "SubscriptionScreenDesktop",
    {
        {QStringLiteral("about"), {}, payingAccount(QStringLiteral("premium365days"), true)},
        {QStringLiteral("promocode"),
         {},
         payingAccount(QStringLiteral("premium365days"), true),
         [](QQuickItem* shown) {
             screenshots::press(shown, QStringLiteral("enterPromocodeButton"));
         }},
        {QStringLiteral("promocode_editing"),
         {},
         payingAccount(QStringLiteral("premium365days"), true),
         [](QQuickItem* shown) {
             screenshots::press(shown, QStringLiteral("enterPromocodeButton"));
             screenshots::pause(100);
             screenshots::press(shown, QStringLiteral("promocodeInput"));
         }},
    });

const screenshots::ShotStates traffic(
    "TrafficScreen",
    {
        {QStringLiteral("packages"),
         {},
         [] {
             SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
             testsupport::awaitTask(info.initTrafficInfo());
         }},
        {QStringLiteral("loading"),
         {},
         [] {
             PurchaseCubit& purchase = sl.get<PurchaseCubit>();
             purchase.seed(purchase.state().copyWith({.packages = QList<WhitelistPackageModel>{}}));
             if (devbackend::DevBackend* backend = screenshots::backend())
                 backend->setStall(QStringLiteral("/payment/whitelist-packets"));
         }},
    });

// Another key on the same page: the view reads its key from its route arguments.
std::function<void(QQuickItem*)> productKey(const QString& key) {
    return [key](QQuickItem* shown) {
        shown->setProperty("routeArguments", QVariantMap{{QStringLiteral("key"), key}});
    };
}

const screenshots::ShotStates products(
    "ProductDetail",
    {
        {QStringLiteral("private_email"), {}, {}},
        {QStringLiteral("dedicated_ip"), {}, {}, productKey(QStringLiteral("dedicated_ip"))},
        {QStringLiteral("leak_alerts"), {}, {}, productKey(QStringLiteral("leak_alerts"))},
        {QStringLiteral("unknown_key"), {}, {}, productKey(QStringLiteral("vpn_router"))},
    });

}  // namespace

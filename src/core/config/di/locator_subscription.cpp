/*
 * Ties the purchase state to the subscription state through the locator. Resolving PurchaseCubit
 * also builds SubscriptionInfoCubit, after which the two work in both directions: purchases can
 * ask for a subscription reload, and a loaded subscription tells the purchase side which plan is
 * current.
 */
#include "core/config/di/locator_subscription.h"

#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

void registerSubscriptionHolders() {
    sl.registerLazySingleton<SubscriptionInfoCubit>([] {
        return sl.make<SubscriptionInfoCubit, AppLogger, SubscriptionRepository, PaymentRepository,
                       AuthRepository, SubaccountRepository, PopupRepository>();
    });
    sl.registerLazySingleton<PurchaseCubit>([] {
        auto cubit = sl.make<PurchaseCubit, AppLogger, PaymentRepository, SubscriptionRepository,
                             DeviceInfoRepository>();
        cubit->setSubscriptionReload([]() -> QCoro::Task<> {
            return sl.get<SubscriptionInfoCubit>().initializeActualSubscriptionInfo();
        });
        // Every load of the subscription (a sign-in, a payment, a code, a device joining an
        // account) may change the plan the plans show as current.
        SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
        // The unique_ptr is moved out on return, so the lambda needs the raw pointer. As the
        // connection's context object it also ends the connection when it is destroyed. The
        // subscription is built earlier and so released later.
        PurchaseCubit* purchase = cubit.get();
        QObject::connect(&subscription, &CubitBase::stateChanged, purchase,
                         [purchase, &subscription] {
                             const SubscriptionInfoState& now = subscription.state();
                             // States other than loaded leave the plan shown so far untouched.
                             if (now.status != SubscriptionInfoStatus::loaded) return;
                             std::optional<QString> plan;
                             if (now.plan) plan = now.plan->callback;
                             // A loaded state without referral and plan arrives as 0 and an empty
                             // optional.
                             purchase->followSubscription(now.referralId.value_or(0), plan);
                         });
        return cubit;
    });
    sl.registerLazySingleton<DiscountTimerCubit>(
        [] { return std::make_unique<DiscountTimerCubit>(nullptr); });
    sl.registerLazySingleton<GooglePlayPurchaseCubit>(
        [] { return std::make_unique<GooglePlayPurchaseCubit>(sl.get<AppLogger>()); });
}

/*
 * Registers the promo-code, sub-account and deep-link holders and wires them to each other. A deep
 * link ends up in the promo-code or sub-account holder, and promo-code results reach the side pane
 * through a small adapter. The objects point at one another without owning, so the locator has to
 * keep each of them alive. Building the deep-link holder also starts the handling of the launch
 * link.
 */
#include "core/config/di/locator_promo.h"

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/promocode/can_use_promocode_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "zodo_vpn/bloc_providers.h"

namespace {

// Code results go into the account panel's side pane.
class AdaptiveSubscriptionPane : public SubscriptionPaneControl {
public:
    // Keeps a reference only, so the screen cubit must outlive the adapter.
    explicit AdaptiveSubscriptionPane(AdaptiveScreenCubit& panes) : m_panes(panes) {}
    void setSubscriptionWidget(const QString& component, const QVariantMap& arguments) override {
        m_panes.setSubscriptionWidget(component, arguments);
    }

private:
    AdaptiveScreenCubit& m_panes;
};

}  // namespace

void registerPromoHolders() {
    sl.registerLazySingleton<AdaptiveSubscriptionPane>(
        [] { return std::make_unique<AdaptiveSubscriptionPane>(sl.get<AdaptiveScreenCubit>()); });
    sl.registerLazySingleton<PromocodeCubit>([] {
        auto cubit = sl.make<PromocodeCubit, AppLogger, PromotionsRepository>();
        // The cubit receives a plain pointer. Taking the address of the locator's instance, and
        // not of a local adapter, keeps that pointer valid after the factory returns.
        cubit->setSubscriptionPane(&sl.get<AdaptiveSubscriptionPane>());
        return cubit;
    });
    sl.registerLazySingleton<SubaccountCubit>(
        [] { return sl.make<SubaccountCubit, AppLogger, SubaccountRepository>(); });
    sl.registerLazySingleton<CanUsePromocodeCubit>(
        [] { return sl.make<CanUsePromocodeCubit, AppLogger, CanUsePromocodeStorage>(); });
    // Registered under its concrete type, so the factory below fetches it by that name and
    // converts it to DeeplinkNavigator itself.
    sl.registerLazySingleton<PlatformDeeplinkNavigator>(
        [] { return std::make_unique<PlatformDeeplinkNavigator>(); });
    sl.registerLazySingleton<DeeplinkCubit>([] {
        AppLogger& logger = sl.get<AppLogger>();
        PromocodeCubit& promocodes = sl.get<PromocodeCubit>();
        SubaccountCubit& subaccounts = sl.get<SubaccountCubit>();
        DeeplinkNavigator& navigator = sl.get<PlatformDeeplinkNavigator>();
        // The task started below works on the cubit itself. Returning the unique_ptr moves
        // ownership and not the object, so its address stays good while the task is still waiting.
        auto cubit = std::make_unique<DeeplinkCubit>(logger, promocodes, subaccounts, navigator);
        // The link the app was started with, once, when a view first needs the holder.
        runDetached(cubit->handleDeeplinkSafely(BlocProviders::entrypointArguments()),
                    QStringLiteral("deeplink_cubit handleDeeplinkSafely"));
        return cubit;
    });
}

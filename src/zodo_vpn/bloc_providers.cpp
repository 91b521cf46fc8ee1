/*
 * Lists the app's state holders as named entries, each with a function that fetches the holder
 * from the service locator, and builds those that cannot wait for a view. Control enters through
 * mount(), which asks for the list, storing the start arguments on the way, then runs the create
 * function of each non-lazy entry. The stored arguments and the pointer behind clipboardCubit()
 * are process-wide state.
 */
#include "zodo_vpn/bloc_providers.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/notifications/notifications_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/promocode/can_use_promocode_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/server_sheet/server_sheet_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

// Empty until the first getProviderList() call. There is no lock, so a read must not run alongside
// a write on another thread.
QStringList g_arguments;

// Makes the entry for a holder that needs nothing beyond being fetched. T must be spelled out at
// the call, since no parameter carries it, and the compiler does not check the name against it.
template <typename T>
BlocProvider provider(const char* name, bool lazy = true) {
    // The reference is dropped, so this form suits a holder the locator keeps; one made anew on
    // every request needs an entry of its own, as the clipboard has.
    return {QString::fromLatin1(name), lazy, [] { sl.get<T>(); }};
}

}  // namespace

QList<BlocProvider> BlocProviders::getProviderList(const QStringList& arguments) {
    // Stored before the list exists, so a create function run from it already finds the arguments.
    // Another call replaces them, even when only the list is wanted.
    g_arguments = arguments;
    return {
        provider<AdaptiveScreenCubit>("AdaptiveScreenCubit"),
        provider<AppCubit>("AppCubit"),
        provider<AppLaunchCubit>("AppLaunchCubit"),
        provider<AuthCubit>("AuthCubit"),
        provider<AutostartCubit>("AutostartCubit"),
        provider<CanUsePromocodeCubit>("CanUsePromocodeCubit"),
        provider<ChatCubit>("ChatCubit"),
        {QStringLiteral("ClipboardCubit"), true, [] { clipboardCubit(); }},
        provider<CrashreportCubit>("CrashreportCubit"),
        provider<DeeplinkCubit>("DeeplinkCubit"),
        provider<DeviceInfoCubit>("DeviceInfoCubit", false),
        provider<DiscountTimerCubit>("DiscountTimerCubit"),
        provider<DnsCubit>("DnsCubit", false),
        {QStringLiteral("ExceptionsCubit"), false,
         [] {
             // Fetching is not enough here: the load starts in the same step, and mount() goes on
             // without waiting for its end.
             ExceptionsCubit& exceptions = sl.get<ExceptionsCubit>();
             runDetached(exceptions.loadData(), QStringLiteral("exceptions_cubit loadData"));
         }},
        provider<FAQCubit>("FAQCubit"),
        provider<KeyboardCubit>("KeyboardCubit"),
        provider<KillSwitchCubit>("KillSwitchCubit", false),
        provider<LanguageCubit>("LanguageCubit"),
        provider<LoggingScreenCubit>("LoggingScreenCubit"),
        provider<NetworkErrorCubit>("NetworkErrorCubit"),
        provider<NotificationsCubit>("NotificationsCubit"),
        provider<OnboardingCubit>("OnboardingCubit"),
        provider<PopupCubit>("PopupCubit"),
        provider<PromocodeCubit>("PromocodeCubit"),
        provider<QuestsCubit>("QuestsCubit"),
        provider<RatingCubit>("RatingCubit"),
        provider<ServerCubit>("ServerCubit"),
        provider<ServerSheetCubit>("ServerSheetCubit"),
        provider<SpeedtestCubit>("SpeedtestCubit"),
        provider<StoryCubit>("StoryCubit"),
        provider<SubaccountCubit>("SubaccountCubit"),
        provider<GooglePlayPurchaseCubit>("GooglePlayPurchaseCubit"),
        provider<SubscriptionInfoCubit>("SubscriptionInfoCubit"),
        provider<PurchaseCubit>("PurchaseCubit"),
        provider<TestDomainCubit>("TestDomainCubit"),
        provider<ThemeCubit>("ThemeCubit"),
        provider<VpnCubit>("VpnCubit"),
        provider<UpdateAppCubit>("UpdateAppCubit"),
    };
}

ClipboardCubit& BlocProviders::clipboardCubit() {
    // Null again once the locator has released it (a new app in the same process asks anew).
    static QPointer<ClipboardCubit> held;
    // QPointer does not own the holder and turns null when the object is destroyed; the next call
    // then fetches another. A reference handed out earlier is dead by then, so ask here again
    // instead of keeping one.
    if (!held) held = &sl.get<ClipboardCubit>();
    return *held;
}

QStringList BlocProviders::entrypointArguments() {
    return g_arguments;
}

void BlocProviders::mount(const QStringList& arguments) {
    // With the flags set above, this creates DeviceInfoCubit, DnsCubit, ExceptionsCubit and
    // KillSwitchCubit, in that order.
    for (const BlocProvider& entry : getProviderList(arguments))
        if (!entry.lazy) entry.create();
}

#include "moc_bloc_providers.cpp"

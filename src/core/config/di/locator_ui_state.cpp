/*
 * Registers the state holders behind the user interface, along with the theme, text style and
 * localization objects that depend on them. Several builders do more than construct: they start a
 * detached load or fill initial state, so the first resolution of such a type has side effects.
 * Since collaborators are resolved recursively, asking for a dependent object such as AppTheme
 * also builds its holder and starts that holder's load.
 */
#include "core/config/di/locator_ui_state.h"

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/language_repository.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/app_localizations.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style_app.h"

void registerUiStateHolders() {
    sl.registerLazySingleton<DeviceInfoCubit>([] {
        // `cubit` is still a unique_ptr here; the locator takes it over when the builder returns.
        // The started task keeps using the same object, because the move does not change its
        // address.
        auto cubit = sl.make<DeviceInfoCubit, AppLogger, DeviceInfoRepository>();
        // Made at start-up; the country is voted on at once.
        runDetached(cubit->init(), QStringLiteral("device_info_cubit init"));
        return cubit;
    });
    sl.registerLazySingleton<LanguageCubit>([] {
        auto cubit = sl.make<LanguageCubit, AppLogger, LanguageRepository>();
        // Not awaited, so the first reader may see the holder's initial language until the load
        // has finished.
        runDetached(cubit->loadLanguage(), QStringLiteral("language_cubit _loadLanguage"));
        return cubit;
    });
    sl.registerLazySingleton<ThemeCubit>([] {
        auto cubit = sl.make<ThemeCubit, AppLogger, ThemeStorage>();
        // Started once, as a lazy singleton's builder runs once. AppTheme and TextStyleApp share
        // this instance, so whichever is resolved first triggers the load for both.
        runDetached(cubit->loadTheme(), QStringLiteral("theme_cubit _loadTheme"));
        return cubit;
    });
    // What views bind to for colours, text styles and texts; they follow the two holders above.
    sl.registerLazySingleton<AppTheme>([] { return sl.make<AppTheme, ThemeCubit>(); });
    // Resolves the same ThemeCubit as AppTheme, so colours and text styles cannot come from
    // different theme holders.
    sl.registerLazySingleton<TextStyleApp>([] { return sl.make<TextStyleApp, ThemeCubit>(); });
    sl.registerLazySingleton<AppLocalizations>(
        [] { return sl.make<AppLocalizations, LanguageCubit>(); });
    sl.registerLazySingleton<KeyboardCubit>([] { return sl.make<KeyboardCubit, AppLogger>(); });
    // The locator's one factory: a new instance on every request. The app root asks once and
    // every view shares the one it got (BlocProviders::clipboardCubit).
    sl.registerFactory<ClipboardCubit>([] {
        // The router is looked up with `find` on each call instead of being injected, so the
        // holder can be made before a router is registered. Until then, and after the router's
        // release, the location is an empty string.
        return std::make_unique<ClipboardCubit>(ClipboardAccess::system(), [] {
            AppRouter* router = sl.find<AppRouter>();
            return router ? router->currentLocation() : QString();
        });
    });
    sl.registerLazySingleton<AdaptiveScreenCubit>([] {
        // Filled before the locator stores it, so no caller can get the holder ahead of the reset.
        auto cubit = sl.make<AdaptiveScreenCubit, AppLogger>();
        // The panes are never empty once the holder is in use.
        cubit->resetAllScreensWidgets();
        return cubit;
    });
    sl.registerLazySingleton<AppLaunchCubit>(
        [] { return sl.make<AppLaunchCubit, AppLogger, AppLaunchRepository>(); });
    sl.registerLazySingleton<AppCubit>(
        [] { return sl.make<AppCubit, AppLogger, AppRepository>(); });
    sl.registerLazySingleton<FAQCubit>(
        [] { return sl.make<FAQCubit, AppLogger, FAQRepository>(); });
    sl.registerLazySingleton<LoggingScreenCubit>(
        [] { return sl.make<LoggingScreenCubit, AppLogger, IsLoggingScreenStorage>(); });
    sl.registerLazySingleton<OnboardingCubit>([] { return sl.make<OnboardingCubit, AppLogger>(); });
}

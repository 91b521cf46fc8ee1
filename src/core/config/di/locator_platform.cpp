#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/json_file_preference_store.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/secure/secure_store.h"
#include "presentation/bloc/cubit.h"
#include "presentation/screens/webview/web_view_runtime.h"

// The platform's facilities. Each is built on first use, so a test's stand-in in front of one
// (ServiceLocator::setOverride) keeps the real one from ever being made: no dialog, no keyring,
// no preference file of the user's.
void locator_parts::registerPlatform(AppLogger& logger) {
    sl.registerLazySingleton<Clock>([] { return std::make_unique<SystemClock>(); });
    sl.registerLazySingleton<NetworkConnectivity>(
        [] { return std::make_unique<QtNetworkConnectivity>(); });
    sl.registerLazySingleton<SaveFileDialog>(
        [] { return std::make_unique<WidgetsSaveFileDialog>(); });
    sl.registerLazySingleton<ToastNotifier>([] { return ToastNotifier::createForPlatform(); });
    sl.registerLazySingleton<LinkLauncher>([] { return std::make_unique<DesktopLinkLauncher>(); });
    sl.registerLazySingleton<WebEngineCheck>(
        [] { return std::make_unique<SystemWebEngineCheck>(); });
    sl.registerLazySingleton<PermissionFacility>(
        [] { return std::make_unique<DesktopPermissionFacility>(); });
    sl.registerLazySingleton<PreferenceStore>([] {
        return std::make_unique<JsonFilePreferenceStore>(
            JsonFilePreferenceStore::defaultFilePath());
    });
    sl.registerLazySingleton<SecureStore>(
        [&logger] { return SecureStore::createForPlatform(logger); });
    sl.registerLazySingleton<CubitObserver>(
        [&logger] { return std::make_unique<LoggingCubitObserver>(logger); });
}

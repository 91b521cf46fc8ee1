/*
 * Ties the interfaces the rest of the program asks for to their desktop or per-platform
 * implementations, and lists the preference keys that the preference file gives priority.
 * Consumers resolve the interface type, so the choice of implementation stays in these factories.
 * The pass runs first in Locator::_di, since ApiDomainService is built right after it and needs
 * the preference store. Two factories keep a reference to the logger, which must therefore still
 * exist when they first run, possibly long after the pass has returned.
 */
#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "core/utils/services/api_domain_service.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/json_file_preference_store.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/secure/secure_store.h"
#include "data/repositories/server_repository.h"
#include "presentation/bloc/cubit.h"
#include "presentation/screens/settings/developer_menu.h"
#include "presentation/screens/webview/web_view_runtime.h"

namespace {

// Every key the program keeps in the preference file: values under other keys give way to
// these when the file is full. A new key belongs here.
QSet<QString> programPreferenceKeys() {
    // The constants come from the classes that use the keys, so a changed key string follows here
    // by itself, while an added constant does not. Being a set, it holds a string once even if two
    // classes were to name the same one. It is put together inside a function, when the store is
    // built, and not during the start-up of static objects, where constants from other source
    // files might not be ready yet.
    return {
        AppLaunchStorage::kFirstDate,
        AppLaunchStorage::kLaunchCount,
        AppLaunchStorage::kLegacyFirstRun,
        AppVersionStorage::kTestVersion,
        AppVersionStorage::kUpdateDate,
        AppVersionStorage::kLastShownVersion,
        CanUsePromocodeStorage::kCanUsePromocode,
        ChatStorage::kOperatorMessagesCount,
        ChatStorage::kLegacyContactId,
        ChatStorage::kLegacyChatId,
        ChatStorage::kLegacySocketId,
        DeviceInfoStorage::kDeviceId,
        DeviceInfoStorage::kDeviceSeed,
        DeviceInfoStorage::kAccountId,
        DeviceInfoStorage::kUserTelegram,
        DnsStorage::kDnsValue,
        ExceptionsStorage::kHaveAppsScanConsent,
        IsLoggingScreenStorage::kIsLogging,
        KillSwitchStorage::kKillSwitchEnabled,
        LanguageStorage::kCurrentLanguage,
        PopupStorage::kEndSubscriptionShown,
        PopupStorage::kAfterAppUpdateShown,
        PopupStorage::kNewUserShown,
        PopupStorage::kRatingShownDate,
        PopupStorage::kExpiringSubscriptionDay,
        PopupStorage::kRecommendShownDate,
        PopupStorage::kCountingGigabytesShownDate,
        PopupStorage::kAuthShownDate,
        SelectedServerStorage::kSelectedServer,
        SpeedtestStorage::kBestConfig,
        SpeedtestStorage::kCheckedConfigNumber,
        SubscriptionStorage::kTestServerTime,
        TestDomainStorage::kTestApiDomain,
        ThemeStorage::kCurrentTheme,
        VpnStorage::kConnectCount,
        VpnStorage::kDisconnectCount,
        VpnStorage::kStartSessionTime,
        ServerRepository::kIsQuickConnectSelected,
        DeveloperMenu::kCharlesProxyKey,
        ApiDomainService::kLastWorkingDomainKey,
        ApiDomainService::kCachedSheetDomainsKey,
        ApiDomainService::kTestApiDomainKey,
    };
}

}  // namespace

// The platform's facilities. Each is built on first use, so a test's stand-in in front of one
// (ServiceLocator::setOverride) keeps the real one from ever being made: no dialog, no keyring,
// no preference file of the user's.
void locator_parts::registerPlatform(AppLogger& logger) {
    // The template argument is the key for lookups: code asks for Clock and receives the
    // SystemClock. Registered as SystemClock, it would not answer a request for the interface.
    sl.registerLazySingleton<Clock>([] { return std::make_unique<SystemClock>(); });
    sl.registerLazySingleton<NetworkConnectivity>(
        [] { return std::make_unique<QtNetworkConnectivity>(); });
    sl.registerLazySingleton<SaveFileDialog>(
        [] { return std::make_unique<QuickSaveFileDialog>(); });
    // The factory function picks the implementation, so this registration names no concrete class.
    // It runs at the first request and not while the registrations are being made.
    sl.registerLazySingleton<ToastNotifier>([] { return ToastNotifier::createForPlatform(); });
    sl.registerLazySingleton<LinkLauncher>([] { return std::make_unique<DesktopLinkLauncher>(); });
    sl.registerLazySingleton<WebEngineCheck>(
        [] { return std::make_unique<SystemWebEngineCheck>(); });
    sl.registerLazySingleton<PermissionFacility>(
        [] { return std::make_unique<DesktopPermissionFacility>(); });
    // In practice this store is made early: Locator::_di resolves it for ApiDomainService straight
    // after this pass. A test that wants another store has to put its override in place before
    // Locator::init runs.
    sl.registerLazySingleton<PreferenceStore>([] {
        // Both the path and the key set are worked out here, inside the factory, so an overridden
        // store causes neither to be computed.
        return std::make_unique<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultFilePath(),
                                                         programPreferenceKeys());
    });
    // The logger is captured by reference because the lambda outlives this call. It is the object
    // given to Locator::init, the same one that sl hands out as AppLogger.
    sl.registerLazySingleton<SecureStore>(
        [&logger] { return SecureStore::createForPlatform(logger); });
    sl.registerLazySingleton<CubitObserver>(
        [&logger] { return std::make_unique<LoggingCubitObserver>(logger); });
}

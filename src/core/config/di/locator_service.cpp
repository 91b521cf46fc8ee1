#include "core/config/di/locator_service.h"

#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"
#include "core/utils/async/detached.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/interceptor/domain_switch.h"
#include "core/utils/interceptor/logging_interceptor.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/icon_loader_service.h"
#include "core/utils/services/job_object_manager_service.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/notifications_storage.h"
#include "data/datasource/local/prefs/plan_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/premium_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"

QCoro::Task<> Locator::init(AppLogger& logger) {
    _di(logger);
    co_await _initDomain(logger);
    co_await _initDeviceInfo();
    co_await _initDeviceId();
    _initDatabase();
    co_await _initVpn();
}

namespace {

// A table object starts creating its table, without waiting, when it is first resolved.
template <typename Table>
std::unique_ptr<Table> tableCreatingItsTable(QCoro::Task<> (Table::*create)(), const char* name) {
    auto table = std::make_unique<Table>(sl.get<AppLogger>());
    runDetached(((*table).*create)(), QString::fromLatin1(name));
    return table;
}

template <typename T>
void registerPlain() {
    sl.registerLazySingleton<T>([] { return std::make_unique<T>(); });
}

}  // namespace

void Locator::_di(AppLogger& logger) {
    sl.registerLazySingletonUnowned<AppLogger>([&logger]() -> AppLogger& { return logger; });
    {
        ApiDomainService::Options options;
        options.sheetOrigin = OutsideServices::spreadsheetOrigin();
        options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
            return sl.get<TestDomainStorage>().getTestDomain();
        };
        sl.registerSingleton(std::make_unique<ApiDomainService>(logger, PreferenceStore::instance(), options));
    }
    sl.registerSingleton(std::make_unique<JobObjectManagerService>(logger));

    // Services.
    sl.registerLazySingleton<DeviceInfoService>([] {
        // The device repository takes over holding the details once it exists.
        static SimpleDeviceDetailsHolder holder;
        return std::make_unique<DeviceInfoService>(sl.get<AppLogger>(), holder, DeviceDetailsReader::platform());
    });
    sl.registerLazySingleton<IconLoaderService>([] { return std::make_unique<IconLoaderService>(sl.get<AppLogger>()); });

    sl.registerLazySingleton<Logger>([] {
        // The account, device and subscription repositories feed the header once they exist;
        // until then the header carries its "unknown" values.
        return std::make_unique<Logger>(sl.get<AppLogger>(), Logger::Sources{});
    });

    // Tables and storages.
    sl.registerLazySingleton<AppExceptionsDatabase>([] {
        return tableCreatingItsTable(&AppExceptionsDatabase::createAppExceptionsTable, "app_exceptions_database");
    });
    registerPlain<AppLaunchStorage>();
    registerPlain<AppVersionStorage>();
    registerPlain<CanUsePromocodeStorage>();
    registerPlain<ChatStorage>();
    sl.registerLazySingleton<DeviceInfoStorage>([] { return sl.make<DeviceInfoStorage, AppLogger>(); });
    registerPlain<DnsStorage>();
    sl.registerLazySingleton<DnsCustomServersDatabase>([] {
        return tableCreatingItsTable(&DnsCustomServersDatabase::createDnsServersTable, "dns_custom_servers_database");
    });
    registerPlain<ExceptionsStorage>();
    registerPlain<IsLoggingScreenStorage>();
    registerPlain<KillSwitchStorage>();
    registerPlain<LanguageStorage>();
    registerPlain<NotificationsStorage>();
    registerPlain<PopupStorage>();
    registerPlain<PlanStorage>();
    registerPlain<PremiumStorage>();
    sl.registerLazySingleton<SelectedServerStorage>([] { return sl.make<SelectedServerStorage, AppLogger>(); });
    sl.registerLazySingleton<ServersConfigDatabase>([] {
        return tableCreatingItsTable(&ServersConfigDatabase::createServerConfigTable, "servers_config_database");
    });
    registerPlain<SpeedtestStorage>();
    sl.registerLazySingleton<SubscriptionInfoDatabase>([] {
        return tableCreatingItsTable(&SubscriptionInfoDatabase::createSubscriptionInfoTable, "subscription_info_database");
    });
    registerPlain<SubscriptionStorage>();
    sl.registerLazySingleton<SubscriptionServersDatabase>([] {
        return tableCreatingItsTable(&SubscriptionServersDatabase::createServersTable, "subscription_servers_database");
    });
    registerPlain<TestDomainStorage>();
    registerPlain<ThemeStorage>();
    registerPlain<VpnStorage>();

    // Until the language repository exists, the stored interface language.
    sl.registerSingleton(std::make_unique<DioService>(
        logger, DioService::languageFromPreferences(PreferenceStore::instance())));
}

QCoro::Task<> Locator::_initDomain(AppLogger& logger) {
    auto& domains = sl.get<ApiDomainService>();
    auto client = std::make_unique<HttpClient>(HttpClient::sharedOptions());
    client->addInterceptor(std::make_unique<LoggingInterceptor>(logger));
    client->addInterceptor(std::make_unique<DomainSwitchInterceptor>(logger, *client, domains));
    auto built = std::make_shared<std::unique_ptr<HttpClient>>(std::move(client));
    sl.registerLazySingleton<HttpClient>([built] { return std::move(*built); });
    co_await domains.setInitDomain();
}

QCoro::Task<> Locator::_initDeviceInfo() { co_await sl.get<DeviceInfoService>().init(); }

QCoro::Task<> Locator::_initDeviceId() { co_return; }

void Locator::_initDatabase() { DatabaseApp::initialize(); }

QCoro::Task<> Locator::_initVpn() { co_return; }

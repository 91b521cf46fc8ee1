#include "core/config/di/locator_service.h"

#include "core/config/di/locator_auth.h"
#include "core/config/di/locator_engagement.h"
#include "core/config/di/locator_subscription.h"
#include "core/config/di/locator_update.h"
#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"
#include "core/utils/async/detached.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "engine/binary_messenger.h"
#include "presentation/bloc/vpn/config/host_resolver.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"
#include "presentation/bloc/vpn/core_bridge_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/server_sheet/server_sheet_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_entry.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "data/datasource/local/prefs/dns_storage.h"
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
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/datasource/remote/chat/chat_api.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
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

engine::BinaryMessenger* g_pluginMessenger = nullptr;

engine::BinaryMessenger* pluginMessenger() {
    if (g_pluginMessenger) return g_pluginMessenger;
    static engine::BinaryMessengerImpl noPlugins;
    return &noPlugins;
}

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

void Locator::setPluginMessenger(engine::BinaryMessenger* messenger) {
    g_pluginMessenger = messenger;
}

void Locator::_di(AppLogger& logger) {
    sl.registerLazySingletonUnowned<AppLogger>([&logger]() -> AppLogger& { return logger; });
    {
        ApiDomainService::Options options;
        options.sheetOrigin = OutsideServices::spreadsheetOrigin();
        options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
            return sl.get<TestDomainStorage>().getTestDomain();
        };
        sl.registerSingleton(
            std::make_unique<ApiDomainService>(logger, PreferenceStore::instance(), options));
    }
    sl.registerSingleton(std::make_unique<JobObjectManagerService>(logger));
    sl.registerLazySingleton<VpnCubit>([] {
        VpnSubscriptionNotice& notices = sl.get<SubscriptionInfoCubit>();
        ServerCubit& servers = sl.get<ServerCubit>();
        NetworkErrorCubit& network = sl.get<NetworkErrorCubit>();
        const VpnEnginePlatform platform{sl.get<ProcessLauncher>(),  sl.get<CommandRunner>(),
                                         sl.get<ProcessInspector>(), sl.get<HostResolver>(),
                                         sl.get<Ifacemon>(),         sl.get<Softlist>()};
        std::unique_ptr<VpnCubit> cubit = VpnCubit::create(
            sl.get<AppLogger>(), sl.get<HttpClient>(), servers, sl.get<ServerRepository>(), notices,
            sl.get<SubscriptionRepository>(), sl.get<VpnRepository>(),
            sl.get<ExceptionsRepository>(), sl.get<FeedBackRepository>(), sl.get<DnsStorage>(),
            sl.get<KillSwitchStorage>(), network, sl.get<JobObjectManagerService>(), platform);
        return cubit;
    });

    // State holders.
    registerSubscriptionHolders();
    sl.registerLazySingleton<AutostartCubit>([] {
        auto cubit = std::make_unique<AutostartCubit>(
            sl.get<AppLogger>(), AutostartEntry::createForPlatform(sl.get<CommandRunner>()));
        runDetached(cubit->checkIsAutostartEnabled(),
                    QStringLiteral("autostart_cubit checkIsAutostartEnabled"));
        return cubit;
    });
    sl.registerLazySingleton<DnsCubit>(
        [] { return sl.make<DnsCubit, AppLogger, DnsStorage, DnsRepository, HostResolver>(); });
    sl.registerLazySingleton<ExceptionsCubit>([] {
        auto cubit = sl.make<ExceptionsCubit, AppLogger, ExceptionsRepository>();
        // The executable picker is the application inspector's.
        cubit->setPickedFileSource([] { return sl.get<Softlist>().getPickedFileData(); });
        return cubit;
    });
    sl.registerLazySingleton<KillSwitchCubit>([] {
        auto cubit = sl.make<KillSwitchCubit, AppLogger, KillSwitchStorage>();
        runDetached(cubit->initValue(), QStringLiteral("kill_switch_cubit initValue"));
        return cubit;
    });
    sl.registerLazySingleton<NetworkErrorCubit>(
        [] { return sl.make<NetworkErrorCubit, AppLogger>(); });
    sl.registerLazySingleton<ServerCubit>(
        [] { return sl.make<ServerCubit, AppLogger, ServerRepository, LanguageStorage>(); });
    sl.registerLazySingleton<ServerSheetCubit>([] { return std::make_unique<ServerSheetCubit>(); });
    sl.registerLazySingleton<SpeedtestCubit>([] {
        // The adaptive layout's settings panel joins once its holder exists.
        return std::make_unique<SpeedtestCubit>(
            sl.get<AppLogger>(), sl.get<FeedBackRepository>(), sl.get<SpeedtestRepository>(),
            sl.get<SubscriptionRepository>(), sl.get<VpnCubit>(), sl.get<AuthRepository>(),
            sl.get<ServerRepository>(), SpeedtestAddresses::fromSettings());
    });
    sl.registerLazySingleton<TestDomainCubit>([] {
        auto cubit = sl.make<TestDomainCubit, TestDomainStorage, ApiDomainService>();
        cubit->init();
        return cubit;
    });
    registerAuthHolders();
    registerEngagementHolders();
    registerUpdateHolders();

    // Repositories.
    sl.registerLazySingleton<AppLaunchRepository>(
        [] { return sl.make<AppLaunchRepository, AppLaunchStorage>(); });
    sl.registerLazySingleton<AppRepository>([] { return sl.make<AppRepository, AppApi>(); });
    sl.registerLazySingleton<AppVersionRepository>(
        [] { return sl.make<AppVersionRepository, AppApi, AppVersionStorage>(); });
    sl.registerLazySingleton<AuthRepository>([] {
        return sl.make<AuthRepository, AppLogger, AuthApi, DeviceInfoStorage, DeviceInfoService>();
    });
    sl.registerLazySingleton<ChatRepository>([] {
        return sl.make<ChatRepository, AppLogger, ChatApi, ChatStorage, DeviceInfoStorage,
                       SubscriptionInfoDatabase, Logger>();
    });
    sl.registerLazySingleton<DeviceInfoRepository>(
        [] { return sl.make<DeviceInfoRepository, AppLogger, IpApi, AppVersionStorage>(); });
    sl.registerLazySingleton<DnsRepository>(
        [] { return sl.make<DnsRepository, AppApi, DnsCustomServersDatabase>(); });
    sl.registerLazySingleton<ExceptionsRepository>([] {
        auto repository = sl.make<ExceptionsRepository, AppApi, DeviceInfoStorage,
                                  AppExceptionsDatabase, ExceptionsStorage, AppLogger>();
        // Running applications come from the application inspector.
        repository->setPlatformAppsSource([] { return sl.get<Softlist>().getPlatformApps(); });
        return repository;
    });
    sl.registerLazySingleton<FAQRepository>(
        [] { return sl.make<FAQRepository, AppApi, LanguageStorage>(); });
    sl.registerLazySingleton<FeedBackRepository>(
        [] { return sl.make<FeedBackRepository, AppApi, DeviceInfoStorage>(); });
    sl.registerLazySingleton<NotificationsRepository>([] {
        return sl.make<NotificationsRepository, NotificationsApi, DeviceInfoStorage,
                       NotificationsStorage>();
    });
    sl.registerLazySingleton<LanguageRepository>(
        [] { return sl.make<LanguageRepository, LanguageStorage>(); });
    sl.registerLazySingleton<PaymentRepository>(
        [] { return sl.make<PaymentRepository, PaymentApi, DeviceInfoStorage>(); });
    sl.registerLazySingleton<PopupRepository>(
        [] { return sl.make<PopupRepository, PopupStorage>(); });
    sl.registerLazySingleton<PromotionsRepository>(
        [] { return sl.make<PromotionsRepository, AppLogger, PromocodeApi, DeviceInfoStorage>(); });
    sl.registerLazySingleton<QuestsRepository>(
        [] { return sl.make<QuestsRepository, QuestsApi, DeviceInfoStorage>(); });
    sl.registerLazySingleton<ServerRepository>([] {
        return sl.make<ServerRepository, AppLogger, ServerApi, DeviceInfoStorage,
                       SubscriptionServersDatabase, SelectedServerStorage, IconLoaderService,
                       SubscriptionApi, ServersConfigDatabase, SpeedtestStorage>();
    });
    sl.registerLazySingleton<SpeedtestRepository>(
        [] { return sl.make<SpeedtestRepository, SpeedtestStorage>(); });
    sl.registerLazySingleton<SubaccountRepository>([] {
        return sl.make<SubaccountRepository, AppLogger, SubaccountApi, DeviceInfoService,
                       DeviceInfoStorage>();
    });
    sl.registerLazySingleton<SubscriptionRepository>([] {
        return sl.make<SubscriptionRepository, AppLogger, SubscriptionApi, DeviceInfoStorage,
                       SubscriptionInfoDatabase, SubscriptionStorage>();
    });
    sl.registerLazySingleton<VpnRepository>([] { return sl.make<VpnRepository, VpnStorage>(); });

    // Backend clients and services.
    sl.registerLazySingleton<AppApi>([] { return sl.make<AppApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<AuthApi>([] { return sl.make<AuthApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<ChatApi>(
        [] { return sl.make<ChatApi, HttpClient, AppLogger, DioService>(); });
    sl.registerLazySingleton<DeviceInfoService>([] {
        // The device repository holds the details the service reads.
        return std::make_unique<DeviceInfoService>(
            sl.get<AppLogger>(), sl.get<DeviceInfoRepository>(), DeviceDetailsReader::platform());
    });
    sl.registerLazySingleton<IconLoaderService>(
        [] { return std::make_unique<IconLoaderService>(sl.get<AppLogger>()); });
    sl.registerLazySingleton<IpApi>([] { return sl.make<IpApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<Logger>([] {
        Logger::Sources sources;
        sources.userId = [] { return sl.get<AuthRepository>().getUserId(); };
        sources.appVersion = []() -> QCoro::Task<QString> {
            const PackageInfo info = co_await sl.get<DeviceInfoRepository>().getPlatformInfo();
            co_return info.version;
        };
        sources.installerStore = []() -> QCoro::Task<QString> {
            const PackageInfo info = co_await sl.get<DeviceInfoRepository>().getPlatformInfo();
            co_return info.installerStore.value_or(QString());
        };
        sources.countryCode = [] { return sl.get<DeviceInfoRepository>().userCountryCode(); };
        sources.email = [] { return sl.get<SubscriptionRepository>().cachedEmail(); };
        return std::make_unique<Logger>(sl.get<AppLogger>(), sources);
    });
    sl.registerLazySingleton<NotificationsApi>(
        [] { return sl.make<NotificationsApi, HttpClient, DioService>(); });
    // The payment client writes one debug line of its own, so it takes the logger too.
    sl.registerLazySingleton<PaymentApi>(
        [] { return sl.make<PaymentApi, AppLogger, HttpClient, DioService>(); });
    sl.registerLazySingleton<PromocodeApi>(
        [] { return sl.make<PromocodeApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<QuestsApi>(
        [] { return sl.make<QuestsApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<ServerApi>(
        [] { return sl.make<ServerApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<SubaccountApi>(
        [] { return sl.make<SubaccountApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<SubscriptionApi>(
        [] { return sl.make<SubscriptionApi, HttpClient, DioService>(); });

    // Tables and storages.
    sl.registerLazySingleton<AppExceptionsDatabase>([] {
        return tableCreatingItsTable(&AppExceptionsDatabase::createAppExceptionsTable,
                                     "app_exceptions_database");
    });
    registerPlain<AppLaunchStorage>();
    registerPlain<AppVersionStorage>();
    registerPlain<CanUsePromocodeStorage>();
    registerPlain<ChatStorage>();
    sl.registerLazySingleton<DeviceInfoStorage>(
        [] { return sl.make<DeviceInfoStorage, AppLogger>(); });
    registerPlain<DnsStorage>();
    sl.registerLazySingleton<DnsCustomServersDatabase>([] {
        return tableCreatingItsTable(&DnsCustomServersDatabase::createDnsServersTable,
                                     "dns_custom_servers_database");
    });
    registerPlain<ExceptionsStorage>();
    registerPlain<IsLoggingScreenStorage>();
    registerPlain<KillSwitchStorage>();
    registerPlain<LanguageStorage>();
    registerPlain<NotificationsStorage>();
    registerPlain<PopupStorage>();
    registerPlain<PlanStorage>();
    registerPlain<PremiumStorage>();
    sl.registerLazySingleton<SelectedServerStorage>(
        [] { return sl.make<SelectedServerStorage, AppLogger>(); });
    sl.registerLazySingleton<ServersConfigDatabase>([] {
        return tableCreatingItsTable(&ServersConfigDatabase::createServerConfigTable,
                                     "servers_config_database");
    });
    registerPlain<SpeedtestStorage>();
    sl.registerLazySingleton<SubscriptionInfoDatabase>([] {
        return tableCreatingItsTable(&SubscriptionInfoDatabase::createSubscriptionInfoTable,
                                     "subscription_info_database");
    });
    registerPlain<SubscriptionStorage>();
    sl.registerLazySingleton<SubscriptionServersDatabase>([] {
        return tableCreatingItsTable(&SubscriptionServersDatabase::createServersTable,
                                     "subscription_servers_database");
    });
    registerPlain<TestDomainStorage>();
    registerPlain<ThemeStorage>();
    registerPlain<VpnStorage>();

    // The connection engine's platform pieces: processes, commands, host names, inspectors.
    sl.registerLazySingleton<ProcessLauncher>(
        [] { return std::make_unique<QtProcessLauncher>(&sl.get<JobObjectManagerService>()); });
    sl.registerLazySingleton<ProcessInspector>(
        [] { return ProcessInspector::createForPlatform(); });
    sl.registerLazySingleton<CommandRunner>([] { return CommandRunner::createForPlatform(); });
    sl.registerLazySingleton<HostResolver>([] { return std::make_unique<SystemHostResolver>(); });
    sl.registerLazySingleton<Ifacemon>(
        [] { return std::make_unique<Ifacemon>(pluginMessenger()); });
    sl.registerLazySingleton<Softlist>(
        [] { return std::make_unique<Softlist>(pluginMessenger()); });

    // Built here, it builds the language repository and its storage.
    {
        LanguageRepository& language = sl.get<LanguageRepository>();
        sl.registerSingleton(
            std::make_unique<DioService>(logger, [&language] { return language.languageCode(); }));
    }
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

QCoro::Task<> Locator::_initDeviceInfo() {
    co_await sl.get<DeviceInfoService>().init();
}

QCoro::Task<> Locator::_initDeviceId() {
    co_await sl.get<SubaccountRepository>().initializeDeviceId();
}

void Locator::_initDatabase() {
    DatabaseApp::initialize();
}

QCoro::Task<> Locator::_initVpn() {
    co_await sl.get<VpnCubit>().initialize();
}

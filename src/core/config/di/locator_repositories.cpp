/*
 * Registers the repositories, which stand between the state holders and the clients, storages and
 * tables. The type lists in these factories are the dependency graph: requesting one repository
 * builds whatever it names that does not exist yet, and so on down. For example, AuthRepository
 * needs DeviceInfoService, which needs DeviceInfoRepository, which needs IpApi and so the HTTP
 * client. The graph must stay free of circles, and two links are made with callbacks resolved
 * later for that reason or to put off the work.
 */
#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/icon_loader_service.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/notifications_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/chat/chat_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/quests_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/app_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/notifications_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/quests_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"

// Only factories are recorded here, so a repository may name clients and tables whose registration
// passes run later in Locator::_di.
void locator_parts::registerRepositories() {
    sl.registerLazySingleton<AppLaunchRepository>(
        [] { return sl.make<AppLaunchRepository, AppLaunchStorage>(); });
    sl.registerLazySingleton<AppRepository>([] { return sl.make<AppRepository, AppApi>(); });
    sl.registerLazySingleton<AppVersionRepository>(
        [] { return sl.make<AppVersionRepository, AppApi, AppVersionStorage>(); });
    // DeviceInfoService should be initialised before this repository's work depends on it.
    // Locator::init awaits that step before it goes on to the device identifier.
    sl.registerLazySingleton<AuthRepository>([] {
        return sl.make<AuthRepository, AppLogger, AuthApi, DeviceInfoStorage, DeviceInfoService>();
    });
    // Logger can be listed here although it reads from other repositories, because it looks those
    // up only when a report needs them.
    sl.registerLazySingleton<ChatRepository>([] {
        return sl.make<ChatRepository, AppLogger, ChatApi, ChatStorage, DeviceInfoStorage,
                       SubscriptionInfoDatabase, Logger>();
    });
    // DeviceInfoService is built on top of this repository, so the service must not be added to
    // this list. AppVersionStorage is the same instance that AppVersionRepository uses.
    sl.registerLazySingleton<DeviceInfoRepository>(
        [] { return sl.make<DeviceInfoRepository, AppLogger, IpApi, AppVersionStorage>(); });
    sl.registerLazySingleton<DnsRepository>(
        [] { return sl.make<DnsRepository, AppApi, DnsCustomServersDatabase>(); });
    // Unlike its neighbours, this factory finishes the object after construction. The source is
    // set before the repository is returned, so no caller gets one without it. Softlist is looked
    // up each time the source is called, so building the repository does not build the inspector.
    sl.registerLazySingleton<ExceptionsRepository>([] {
        auto repository = sl.make<ExceptionsRepository, AppApi, DeviceInfoStorage,
                                  AppExceptionsDatabase, ExceptionsStorage, AppLogger>();
        // Running applications come from the application inspector.
        repository->setPlatformAppsSource([] { return sl.get<Softlist>().getPlatformApps(); });
        return repository;
    });
    // Takes the language storage directly, not LanguageRepository, so both work on the same
    // storage instance.
    sl.registerLazySingleton<FAQRepository>(
        [] { return sl.make<FAQRepository, AppApi, LanguageStorage>(); });
    sl.registerLazySingleton<FeedBackRepository>(
        [] { return sl.make<FeedBackRepository, AppApi, DeviceInfoStorage>(); });
    sl.registerLazySingleton<NotificationsRepository>([] {
        return sl.make<NotificationsRepository, NotificationsApi, DeviceInfoStorage,
                       NotificationsStorage>();
    });
    // Locator::_di builds this one at once, to give DioService its language. At that point
    // HttpClient is not registered yet, so a backend client must not be added to this list.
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
    // Nine dependencies, among them two remote clients and two tables. Locator::init sets up the
    // database only after the device identifier, so this repository should not be put to use in an
    // earlier start-up step.
    sl.registerLazySingleton<ServerRepository>([] {
        return sl.make<ServerRepository, AppLogger, ServerApi, DeviceInfoStorage,
                       SubscriptionServersDatabase, SelectedServerStorage, IconLoaderService,
                       SubscriptionApi, ServersConfigDatabase, SpeedtestStorage>();
    });
    // Shares its storage with ServerRepository: both receive the one SpeedtestStorage that sl
    // holds, so they work on the same object.
    sl.registerLazySingleton<SpeedtestRepository>(
        [] { return sl.make<SpeedtestRepository, SpeedtestStorage>(); });
    // Used during start-up by Locator::_initDeviceId, before the database is initialised. None of
    // the types listed here is a table, and an added one would be reached too early.
    sl.registerLazySingleton<SubaccountRepository>([] {
        return sl.make<SubaccountRepository, AppLogger, SubaccountApi, DeviceInfoService,
                       DeviceInfoStorage>();
    });
    // SubscriptionInfoDatabase is also given to ChatRepository, so a change to how this table is
    // used concerns both.
    sl.registerLazySingleton<SubscriptionRepository>([] {
        return sl.make<SubscriptionRepository, AppLogger, SubscriptionApi, DeviceInfoStorage,
                       SubscriptionInfoDatabase, SubscriptionStorage>();
    });
    sl.registerLazySingleton<VpnRepository>([] { return sl.make<VpnRepository, VpnStorage>(); });
}

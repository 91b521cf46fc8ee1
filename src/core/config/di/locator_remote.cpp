/*
 * Registers the backend clients, plus the device-information, icon and reporting services. The
 * clients share one HttpClient and one DioService, resolved when a client is first built.
 * HttpClient is registered only in Locator::_initDomain, so no client may be requested before that
 * step. Services that need more than plain lookups are put together by hand in their factories.
 */
#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/icon_loader_service.h"
#include "core/utils/services/logger_service.h"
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
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/subscription_repository.h"

// The backend clients and the services beside them, in the order of their names.
void locator_parts::registerRemote() {
    // The types after the class name are what it is built from. Each must be registered by the
    // time AppApi is first requested, not by the time this line runs, which is why the
    // registration order inside this function does not matter.
    sl.registerLazySingleton<AppApi>([] { return sl.make<AppApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<AuthApi>([] { return sl.make<AuthApi, HttpClient, DioService>(); });
    sl.registerLazySingleton<ChatApi>(
        [] { return sl.make<ChatApi, HttpClient, AppLogger, DioService>(); });
    sl.registerLazySingleton<DeviceInfoService>([] {
        // The device repository holds the details the service reads; the storage keeps the
        // random value behind the hash of a machine without an identifier.
        AppLogger& logger = sl.get<AppLogger>();
        // Fetching the repository builds it, and with it IpApi and the HTTP client. The repository
        // must therefore never take DeviceInfoService in its own list, or the two factories would
        // call each other without end.
        DeviceInfoRepository& details = sl.get<DeviceInfoRepository>();
        DeviceInfoStorage& seeds = sl.get<DeviceInfoStorage>();
        return std::make_unique<DeviceInfoService>(logger, details, DeviceDetailsReader::platform(),
                                                   &seeds);
    });
    sl.registerLazySingleton<IconLoaderService>(
        [] { return std::make_unique<IconLoaderService>(sl.get<AppLogger>()); });
    sl.registerLazySingleton<IpApi>([] { return sl.make<IpApi, HttpClient, DioService>(); });
    // This is a different type from AppLogger, which it receives as its first argument. Its facts
    // about the user and the device come through callbacks that look up their repository when
    // called. Building Logger thus builds none of those repositories, and one of them could even
    // depend on Logger without closing a circle.
    sl.registerLazySingleton<Logger>([] {
        Logger::Sources sources;
        sources.userId = [] { return sl.get<AuthRepository>().getUserId(); };
        // A coroutine written as a lambda must not rely on captures, which live in the lambda
        // object and may be gone after the first suspension. This one captures nothing and asks sl
        // for the repository instead.
        sources.appVersion = []() -> QCoro::Task<QString> {
            const PackageInfo info = co_await sl.get<DeviceInfoRepository>().getPlatformInfo();
            co_return info.version;
        };
        sources.installerStore = []() -> QCoro::Task<QString> {
            const PackageInfo info = co_await sl.get<DeviceInfoRepository>().getPlatformInfo();
            // A package without an installer store is reported as an empty string, so the source
            // always yields a QString.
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
}

/*
 * Hands `sl` a builder for each preference storage and SQLite table object; nothing is built
 * during the pass itself, since an instance is made only when its type is first resolved. Storages
 * without collaborators share one helper, two others get the logger injected, and the table
 * objects go through a helper that also sets off the creation of their table. The logger therefore
 * has to be resolvable when the first table or logging storage is asked for, not yet when the
 * registration runs.
 */
#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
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
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"

namespace {

// A table object starts creating its table, without waiting, when it is first resolved.
template <typename Table>
std::unique_ptr<Table> tableCreatingItsTable(QCoro::Task<> (Table::*create)(), const char* name) {
    // Runs inside the table's own builder, so the logger is looked up on first use. `Table` is
    // deduced from the member pointer, so pointer and registered type have to name the same class.
    auto table = std::make_unique<Table>(sl.get<AppLogger>());
    // The task works on the heap object, whose address stays the same when the unique_ptr moves to
    // the locator. Whoever resolves the table may get it before the creation has finished. `name`
    // labels the detached task.
    runDetached(((*table).*create)(), QString::fromLatin1(name));
    return table;
}

// For types with a default constructor and nothing to inject.
template <typename T>
void registerPlain() {
    // The builder captures nothing, so it can run at any later time without relying on state of
    // the registration pass.
    sl.registerLazySingleton<T>([] { return std::make_unique<T>(); });
}

}  // namespace

// The tables and the preference storages, in the order of their names.
void locator_parts::registerStorage() {
    // A type may be registered only once in the whole locator: a second registration throws
    // LocatorError. The order here is also the order in which resolveAll() builds.
    sl.registerLazySingleton<AppExceptionsDatabase>([] {
        return tableCreatingItsTable(&AppExceptionsDatabase::createAppExceptionsTable,
                                     "app_exceptions_database");
    });
    registerPlain<AppLaunchStorage>();
    registerPlain<AppVersionStorage>();
    registerPlain<CanUsePromocodeStorage>();
    registerPlain<ChatStorage>();
    // `make` passes the logger by reference, so the logger has to live as long as the storage.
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
}

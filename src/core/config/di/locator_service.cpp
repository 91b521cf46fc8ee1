/*
 * Runs the start-up sequence: all registrations first, then the domain, device information, device
 * identifier, database and VPN holder, one after the other. Most registrations are lazy, but a few
 * services are built on the spot, and those can use only what is already registered. HttpClient is
 * added after the registration pass, so whatever needs it must wait for the domain step.
 */
#include "core/config/di/locator_service.h"

#include "core/config/di/locator_parts.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/platform.h"
#include "core/utils/services/popup_requester.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/interceptor/domain_switch.h"
#include "core/utils/interceptor/logging_interceptor.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/job_object_manager_service.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/repositories/language_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "engine/binary_messenger.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

// Each step is awaited before the next starts. The logger is kept by reference in factories and
// services, so it must outlive them and not just this coroutine.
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
}  // namespace

engine::BinaryMessenger* locator_parts::pluginMessenger() {
    // The pointer is read on each call, so a caller that got the fallback earlier keeps it even
    // after a host messenger has been set.
    if (g_pluginMessenger) return g_pluginMessenger;
    static engine::BinaryMessengerImpl noPlugins;
    return &noPlugins;
}

void Locator::setPluginMessenger(engine::BinaryMessenger* messenger) {
    // Not owned: the messenger must live as long as it is set. Passing null brings the fallback
    // back.
    g_pluginMessenger = messenger;
}

void Locator::_di(AppLogger& logger) {
    sl.registerLazySingletonUnowned<AppLogger>([&logger]() -> AppLogger& { return logger; });
    // What every later registration may rely on: clock, stores, dialogs, notifier.
    locator_parts::registerPlatform(logger);
    {
        ApiDomainService::Options options;
        options.sheetOrigin = OutsideServices::spreadsheetOrigin();
        options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
            return sl.get<TestDomainStorage>().getTestDomain();
        };
        // Built at once, with the preference store from the pass above. TestDomainStorage comes
        // with a later pass, which is why the test domain is read through a callback and not
        // fetched here.
        sl.registerSingleton(
            std::make_unique<ApiDomainService>(logger, sl.get<PreferenceStore>(), options));
    }
    sl.registerSingleton(std::make_unique<JobObjectManagerService>(logger));
    sl.registerSingleton(std::make_unique<PopupRequester>(nullptr));
    sl.registerSingleton(std::make_unique<Platform>(nullptr));

    locator_parts::registerHolders();
    locator_parts::registerRepositories();
    locator_parts::registerRemote();
    locator_parts::registerStorage();
    locator_parts::registerEngine();

    // Built here, it builds the language repository and its storage.
    {
        // The callback refers to the locator's repository, which outlives this block, and asks for
        // the language code each time it is called, so a later change of language is seen.
        LanguageRepository& language = sl.get<LanguageRepository>();
        sl.registerSingleton(
            std::make_unique<DioService>(logger, [&language] { return language.languageCode(); }));
    }
}

QCoro::Task<> Locator::_initDomain(AppLogger& logger) {
    auto& domains = sl.get<ApiDomainService>();
    auto client = std::make_unique<HttpClient>(HttpClient::sharedOptions());
    client->addInterceptor(std::make_unique<LoggingInterceptor>(logger));
    // The interceptor keeps to this very client, which stays at the same address when the
    // unique_ptr around it is moved.
    client->addInterceptor(std::make_unique<DomainSwitchInterceptor>(logger, *client, domains));
    // A lambda holding a unique_ptr could not be copied, as std::function requires, so the pointer
    // sits in a shared_ptr. The factory can hand it over once; a second run would return null.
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

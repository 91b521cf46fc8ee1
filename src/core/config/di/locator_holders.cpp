/*
 * Registers the state holders of the app and builds the connection engine's holder from the shared
 * services. Each registration stores a factory that runs when its type is first asked for, so
 * factories can name types that are registered further down or in another area. The lookups inside
 * the factories thus decide the real order of construction. The engine's private parts are made
 * next to its holder and handed to it, while everything else is shared through `sl`.
 */
#include "core/config/di/locator_parts.h"
#include "core/config/di/locator_service.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/services/job_object_manager_service.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/dns_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_entry.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/server_sheet/server_sheet_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "core/config/window/window_control.h"
#include "data/tunnel_config/host_resolver.h"
#include "presentation/bloc/vpn/connection_reactions.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/popup/start_popup_sequence.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/home/home_screen_flow.h"
#include "presentation/screens/home/widgets/home_notices.h"
#include "presentation/screens/home/widgets/load_retry_watch.h"
#include "core/utils/services/platform_service.h"
#include "data/tunnel_config/connection_log_blocks.h"
#include "data/tunnel_config/tunnel_config_service.h"
#include "presentation/bloc/vpn/core_bridge_cubit.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "core/config/di/locator_auth.h"
#include "core/config/di/locator_engagement.h"
#include "core/config/di/locator_notifications.h"
#include "core/config/di/locator_promo.h"
#include "core/config/di/locator_update.h"
#include "core/config/di/locator_subscription.h"
#include "core/config/di/locator_router.h"
#include "core/config/di/locator_ui_state.h"
#include "core/config/di/locator_tray.h"

namespace {

// The connection engine holder's own parts; the platform pieces are shared with the rest of the
// app. Kept alive by the holder.
struct EngineParts {
    // Members are built in the order of their declaration, not of this list.
    EngineParts()
        : logBlocks(sl.get<AppLogger>(), sl.get<FeedBackRepository>()),
          config(sl.get<AppLogger>(), sl.get<ServerRepository>(), sl.get<SubscriptionRepository>(),
                 sl.get<ExceptionsRepository>(), sl.get<DnsStorage>(), logBlocks,
                 sl.get<HostResolver>()) {}

    // Must stay declared before `config`, which receives a reference to it: this way it is built
    // first and destroyed last of the two.
    ConnectionLogBlocks logBlocks;
    TunnelConfigService config;
    // The engine's own instance; LoadRetryWatch below uses the NetworkConnectivity from the
    // locator instead.
    QtNetworkConnectivity connectivity;
};

// Starts the refresh of every server configuration without waiting and builds the engine's
// one state holder.
std::unique_ptr<VpnCubit> makeVpnCubit() {
    // The lookups run as separate statements, so services that do not exist yet are built in
    // exactly this order. A service fetched here must not ask for VpnCubit in its own factory,
    // because that holder is still being made and the dependency would run in a circle.
    SubscriptionInfoCubit& notices = sl.get<SubscriptionInfoCubit>();
    ServerCubit& servers = sl.get<ServerCubit>();
    NetworkErrorCubit& network = sl.get<NetworkErrorCubit>();
    // This also builds JobObjectManagerService, which the launcher's factory asks for; the lookup
    // further down gets that same object, so launcher and engine share it.
    ProcessLauncher& launcher = sl.get<ProcessLauncher>();
    CommandRunner& commands = sl.get<CommandRunner>();
    ProcessInspector& processes = sl.get<ProcessInspector>();
    // The result is not needed here: the call only gives the service its place in the building
    // order, and EngineParts later picks up the same object. The bare lookups of DnsStorage,
    // FeedBackRepository and ExceptionsRepository below work the same way.
    sl.get<HostResolver>();
    Ifacemon& ifacemon = sl.get<Ifacemon>();
    Softlist& softlist = sl.get<Softlist>();
    JobObjectManagerService& jobObjectManager = sl.get<JobObjectManagerService>();
    KillSwitchStorage& killSwitch = sl.get<KillSwitchStorage>();
    sl.get<DnsStorage>();
    sl.get<FeedBackRepository>();
    sl.get<ExceptionsRepository>();
    VpnRepository& vpnRepository = sl.get<VpnRepository>();
    SubscriptionRepository& subscriptions = sl.get<SubscriptionRepository>();
    ServerRepository& serverRepository = sl.get<ServerRepository>();
    HttpClient& http = sl.get<HttpClient>();
    AppLogger& logger = sl.get<AppLogger>();
    // Not awaited, so the engine's holder is returned whether or not the configurations have
    // arrived, and its users cannot count on them being there.
    runDetached(serverRepository.getAllConfigs(),
                QStringLiteral("server_repository getAllConfigs"));

    // Made before the holder because the owners below are references into it; the lookups in its
    // constructor find services that the lines above have already built.
    auto parts = std::make_shared<EngineParts>();
    auto cubit = std::make_unique<CoreBridgeCubit>(
        logger,
        VpnEngineOwners{
            .config = parts->config,
            .servers = serverRepository,
            .subscription = subscriptions,
            .killSwitch = killSwitch,
            .counters = vpnRepository,
            .logBlocks = parts->logBlocks,
            .connectivity = parts->connectivity,
            .probe = http,
            .ifacemon = ifacemon,
            .softlist = softlist,
            .serverSelection = servers,
            .subscriptionNotice = notices,
            .networkNotice = network,
        },
        &jobObjectManager, CoreBridgePlatform{launcher, commands, processes, QString()});
    // The holder has to take over the parts before this function returns. Until then the local
    // pointer is their only owner, and without this call the holder would be left with references
    // to freed objects. After the move `parts` is empty and must not be used.
    cubit->adopt(std::move(parts));
    // The session timer gets the same VpnRepository that serves as `counters` above.
    cubit->useSessionTimer(vpnRepository);
    return cubit;
}

}  // namespace

// The state holders, in the order of their names (the connection holder first: start-up builds
// it).
void locator_parts::registerHolders() {
    // The function itself is passed, not its result, so the engine is built at the first request.
    // Callers receive the CoreBridgeCubit through its VpnCubit interface and need not know the
    // concrete type.
    sl.registerLazySingleton<VpnCubit>(makeVpnCubit);

    // Made with the first connect button: the app's own reactions to the connection for the
    // rest of the run.
    sl.registerLazySingleton<ConnectionReactions>([] {
        // The braces of Holders look up their members from left to right, so the engine is built,
        // if it is missing, before the three other holders. The window is looked up with find,
        // which can give null, because appMain registers a window only when the host supplied one.
        return std::make_unique<ConnectionReactions>(
            ConnectionReactions::Holders{sl.get<VpnCubit>(), sl.get<SubscriptionInfoCubit>(),
                                         sl.get<DnsCubit>(), sl.get<SpeedtestCubit>()},
            sl.find<WindowControl>());
    });
    // The home screen's start-up and reactions for the rest of the run, started by the first
    // home page; it goes before the holders it drives.
    // Tries a failed account again by itself for the rest of the run, from the first home page.
    sl.registerLazySingleton<LoadRetryWatch>([] {
        return std::make_unique<LoadRetryWatch>(sl.get<SubscriptionInfoCubit>(),
                                                sl.get<NetworkConnectivity>(),
                                                &HomeNotices::reloadMainData);
    });
    sl.registerLazySingleton<HomeScreenFlow>([] {
        // The result is dropped on purpose: the factory runs only when somebody asks, so this
        // lookup is what brings the watch to life along with the home screen's flow.
        sl.get<LoadRetryWatch>();
        // This one request builds every holder in the list that does not exist yet. The flow
        // therefore ends up newer than all of them, which matters when the locator is emptied
        // newest first.
        return std::make_unique<HomeScreenFlow>(
            sl.get<AppLogger>(),
            HomeScreenFlow::Holders{
                sl.get<VpnCubit>(), sl.get<ServerCubit>(), sl.get<SubscriptionInfoCubit>(),
                sl.get<RatingCubit>(), sl.get<SpeedtestCubit>(), sl.get<AppCubit>(),
                sl.get<PurchaseCubit>(), sl.get<DeeplinkCubit>(), sl.get<ChatCubit>(),
                sl.get<SubaccountCubit>(), sl.get<DnsCubit>(), sl.get<StartPopupSequence>(),
                sl.get<DiscountTimerCubit>(), sl.get<AdaptiveScreenCubit>(), sl.get<AppRouter>()});
    });
    sl.registerLazySingleton<AutostartCubit>([] {
        auto cubit = std::make_unique<AutostartCubit>(
            sl.get<AppLogger>(), AutostartEntry::createForPlatform(sl.get<CommandRunner>()));
        // The check runs on after the factory has returned. Returning the unique_ptr moves only
        // the pointer and not the cubit, so the running check keeps working on the right object;
        // until it ends, users may see the initial state.
        runDetached(cubit->checkIsAutostartEnabled(),
                    QStringLiteral("autostart_cubit checkIsAutostartEnabled"));
        return cubit;
    });
    // DnsStorage is the same object that the engine's TunnelConfigService was given, so the
    // settings holder and the engine work on one store.
    sl.registerLazySingleton<DnsCubit>(
        [] { return sl.make<DnsCubit, AppLogger, DnsStorage, DnsRepository, HostResolver>(); });
    // Shares its ExceptionsRepository with the engine's configuration service.
    sl.registerLazySingleton<ExceptionsCubit>([] {
        auto cubit = sl.make<ExceptionsCubit, AppLogger, ExceptionsRepository>();
        // The executable picker is the application inspector's.
        cubit->setPickedFileSource([] { return sl.get<Softlist>().getPickedFileData(); });
        return cubit;
    });
    sl.registerLazySingleton<KillSwitchCubit>([] {
        auto cubit = sl.make<KillSwitchCubit, AppLogger, KillSwitchStorage>();
        // Started but not awaited: the holder can be in use before its stored value has been read.
        // The same KillSwitchStorage is handed to the engine.
        runDetached(cubit->initValue(), QStringLiteral("kill_switch_cubit initValue"));
        return cubit;
    });
    // The engine's factory fetches this holder as its `networkNotice`, so it must stay free of any
    // dependency on VpnCubit.
    sl.registerLazySingleton<NetworkErrorCubit>(
        [] { return sl.make<NetworkErrorCubit, AppLogger>(); });
    // Also fetched while the engine is being built, as its `serverSelection`; the same ban on
    // needing VpnCubit holds here.
    sl.registerLazySingleton<ServerCubit>(
        [] { return sl.make<ServerCubit, AppLogger, ServerRepository, LanguageStorage>(); });
    sl.registerLazySingleton<ServerSheetCubit>(
        [] { return std::make_unique<ServerSheetCubit>(nullptr); });
    // Written out with make_unique because it also takes the addresses from the settings and a
    // pointer to a holder, which are not plain services to list for sl.make. It asks for VpnCubit,
    // so a first request for the speed test builds the engine if nothing has done so before. The
    // lookups sit in ordinary parentheses, so their order is not fixed; a service that must come
    // first needs its own statement.
    sl.registerLazySingleton<SpeedtestCubit>([] {
        return std::make_unique<SpeedtestCubit>(
            sl.get<AppLogger>(), sl.get<FeedBackRepository>(), sl.get<SpeedtestRepository>(),
            sl.get<SubscriptionRepository>(), sl.get<VpnCubit>(), sl.get<AuthRepository>(),
            sl.get<ServerRepository>(), SpeedtestAddresses::fromSettings(),
            &sl.get<AdaptiveScreenCubit>());
    });
    sl.registerLazySingleton<TestDomainCubit>([] {
        auto cubit = sl.make<TestDomainCubit, TestDomainStorage, ApiDomainService>();
        // Called before the holder is handed out, so nobody gets it without this call having been
        // made.
        cubit->init();
        return cubit;
    });

    // The app-state holders, by area.
    registerSubscriptionHolders();
    registerAuthHolders();
    registerEngagementHolders();
    registerUiStateHolders();
    registerTray();
    registerPromoHolders();
    registerUpdateHolders();
    registerNotificationHolders();
    registerRouter();
}

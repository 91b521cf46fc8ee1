/*
 * Puts the connection engine together: the parts only it uses are built here, and the services
 * struct wraps them and the shared repositories in callbacks, so the cubit calls functions instead
 * of knowing the classes. A connect that needs a configuration, for instance, goes through
 * services.buildConfig to the coroutine below and on to the configuration service. The callbacks
 * hold plain pointers and references, so the parts go to the cubit before it is returned, and the
 * repositories and clients passed in must outlive it.
 */
#include <memory>

#include "core/config/http/http_client.h"
#include "core/utils/async/detached.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/process/process_launcher.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/repositories/vpn_repository.h"
#include "presentation/bloc/vpn/config/host_resolver.h"
#include "presentation/bloc/vpn/config/tunnel_config_service.h"
#include "presentation/bloc/vpn/core_bridge_cubit.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/network_interfaces_check.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"
#include "presentation/bloc/vpn/logging/connection_log_blocks.h"

namespace {

// The engine holder's own parts; the platform pieces are shared with the rest of the app.
struct EngineParts {
    // In this list `platform` means the parameter, which hides the member, so platform.resolver
    // can be read although the member of that name is filled last.
    EngineParts(AppLogger& logger, ServerRepository& servers, SubscriptionRepository& subscriptions,
                ExceptionsRepository& exceptions, DnsStorage& dns, FeedBackRepository& feedback,
                const VpnEnginePlatform& platform)
        : logBlocks(logger, feedback),
          config(logger, servers, subscriptions, exceptions, dns, logBlocks, platform.resolver),
          platform(platform) {}

    // Must stay declared above config: members are constructed in declaration order, and config's
    // constructor is handed logBlocks.
    ConnectionLogBlocks logBlocks;
    TunnelConfigService config;
    QtNetworkConnectivity connectivity;
    VpnEnginePlatform platform;
};

// Waits for the service to finish building, then reads the result from it; if the build throws,
// the exception reaches the awaiting caller and no configuration is read. Server and test are
// taken by value so the coroutine frame owns them across the suspension.
QCoro::Task<QString> buildConfig(TunnelConfigService* service, ServerModel server,
                                 std::optional<ConfigModel> test) {
    co_await service->setServerConfig(server, test);
    const QString config = service->currentConfig();
    co_return config;
}

// Drops the response, so the caller learns only that the request finished or that it threw.
QCoro::Task<> ping(HttpClient* client, QUrl url) {
    co_await client->get(url);
}

// The callback is a by-value parameter and so lives in the coroutine frame until the check ends.
QCoro::Task<> inspectAdapters(EngineParts* parts, AppLogger* logger,
                              std::function<void(std::optional<WindowsApp>)> onBlockingApp) {
    co_await checkNetworkInterfaces(parts->platform.ifacemon, parts->platform.softlist, *logger,
                                    onBlockingApp);
}

}  // namespace

std::unique_ptr<CoreBridgeCubit> VpnCubit::create(
    AppLogger& logger, HttpClient& httpClient, VpnServerSelection& serverCubit,
    ServerRepository& serverRepository, VpnSubscriptionNotice& subscriptionInfoCubit,
    SubscriptionRepository& subscriptionRepository, VpnRepository& vpnRepository,
    ExceptionsRepository& exceptionsRepository, FeedBackRepository& feedBackRepository,
    DnsStorage& dnsStorage, KillSwitchStorage& killSwitchStorage,
    VpnNetworkNotice& networkErrorCubit, JobObjectManagerService& jobObjectManager,
    const VpnEnginePlatform& platform) {
    // Started without waiting: the engine is built and returned whether or not the configurations
    // have arrived.
    runDetached(serverRepository.getAllConfigs(),
                QStringLiteral("server_repository getAllConfigs"));

    auto parts = std::make_shared<EngineParts>(logger, serverRepository, subscriptionRepository,
                                               exceptionsRepository, dnsStorage, feedBackRepository,
                                               platform);
    // Stays valid after the shared pointer is moved below, since a move hands over ownership and
    // leaves the object where it is.
    EngineParts* p = parts.get();
    HttpClient* http = &httpClient;
    AppLogger* log = &logger;

    // None of these lambdas is a coroutine itself: each calls one and returns its task. What a
    // suspended task needs therefore sits in that coroutine's parameters, not in the lambda's
    // captures.
    VpnEngineServices services;
    services.selectedServer = [&serverRepository] {
        return serverRepository.getLastSelectedServer();
    };
    services.cachedSubscription = [&subscriptionRepository] {
        return subscriptionRepository.getCachedSubscriptionInfo();
    };
    services.trafficInfo = [&subscriptionRepository](bool isWhiteList) {
        return subscriptionRepository.getTrafficInfo(isWhiteList);
    };
    services.buildConfig = [p](ServerModel server, std::optional<ConfigModel> test) {
        return buildConfig(&p->config, std::move(server), std::move(test));
    };
    services.killSwitchSetting = [&killSwitchStorage] {
        return killSwitchStorage.getKillSwitchValue();
    };
    services.incrementConnectCount = [&vpnRepository] {
        return vpnRepository.incrementVpnConnectCount();
    };
    services.incrementDisconnectCount = [&vpnRepository] {
        return vpnRepository.incrementVpnDisconnectCount();
    };
    services.stopLoggingSession = [p] { return p->logBlocks.stopLoggingSession(); };
    services.connectionKinds = [p] { return p->connectivity.checkConnectivity(); };
    services.ping = [http](QUrl url) { return ping(http, std::move(url)); };
    services.inspectorCheck = [p,
                               log](std::function<void(std::optional<WindowsApp>)> onBlockingApp) {
        return inspectAdapters(p, log, std::move(onBlockingApp));
    };

    services.toggleConfigLogging = [p] { return p->config.toggleConfigLogging(); };
    services.setDebugLogEnabled = [p](bool enabled) { p->logBlocks.setDebugLogEnabled(enabled); };

    auto cubit = std::make_unique<CoreBridgeCubit>(
        logger, std::move(services), serverCubit, subscriptionInfoCubit, networkErrorCubit,
        &jobObjectManager,
        CoreBridgePlatform{platform.launcher, platform.commands, platform.processes, QString()});
    // Hands over the only owning pointer to the parts; without this they would be destroyed on
    // return and the callbacks holding `p` would dangle.
    cubit->adopt(std::move(parts));
    cubit->useSessionTimer(vpnRepository);
    return cubit;
}

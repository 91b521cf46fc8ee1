#pragma once

// The connection engine over its real data owners (the server repository, the kill-switch
// setting, the counters and the core log's blocks, on the repository fixture's preferences,
// tables and local backend; the inspectors on scripted channels) and stand-ins for what a test
// steers: the configuration, the account's subscription and traffic, the machine's network and
// the holders' notices.

#include <QStringList>
#include <chrono>
#include <optional>

#include "core/config/http/reachability_probe.h"
#include "core/utils/errors.h"
#include "core/utils/services/icon_loader_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "corebridge/scripted_inspector.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_allowance.h"
#include "data/repositories/vpn_repository.h"
#include "data/tunnel_config/connection_log_blocks.h"
#include "data/tunnel_config/tunnel_config_builder.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "repository_fixture.h"

namespace vpntest {

// The configuration `text`, counted, optionally late or failing.
struct FakeConfig : TunnelConfigBuilder {
    QCoro::Task<QString> buildConfig(ServerModel, std::optional<ConfigModel> test) override {
        ++builds;
        if (test) ++checks;
        const std::chrono::milliseconds wait = stall;
        const QString answer = text;
        const QString fault = failure;
        if (wait.count() > 0) co_await Clock::instance().delay(wait);
        if (!fault.isEmpty()) throw AppException(fault);
        co_return answer;
    }
    bool toggleConfigLogging() override { return isLogging = !isLogging; }

    QString text = QStringLiteral("{\"log\":{}}");
    std::chrono::milliseconds stall{0};
    QString failure;
    int builds = 0;
    int checks = 0;  // builds with a test configuration
    bool isLogging = false;
};

// The account's cached subscription and its traffic reply.
struct FakeAccount : SubscriptionAllowance {
    QCoro::Task<std::optional<SubscriptionInfoModel>> getCachedSubscriptionInfo() override {
        const std::optional<SubscriptionInfoModel> answer = subscription;
        co_return answer;
    }
    QCoro::Task<TrafficInfoModel> getTrafficInfo(bool isWhitelist) override {
        askedForWhiteList = isWhitelist;
        if (trafficFails) throw AppException(QStringLiteral("traffic down"));
        const TrafficInfoModel answer = traffic;
        co_return answer;
    }

    std::optional<SubscriptionInfoModel> subscription;
    TrafficInfoModel traffic;
    bool trafficFails = false;
    bool askedForWhiteList = false;
};

// The machine's connection kinds and whether the public portal answers.
struct FakeNetwork : NetworkConnectivity, ReachabilityProbe {
    QCoro::Task<QStringList> checkConnectivity() override {
        const QStringList answer = kinds;
        co_return answer;
    }
    QCoro::Task<> ping(QUrl) override {
        if (!pingOk) throw AppException(QStringLiteral("no route"));
        co_return;
    }

    QStringList kinds{QStringLiteral("wifi")};
    bool pingOk = true;
};

// The holders' notices: recorded; the no-network notice answers `hasNetwork` once closed.
struct FakeHolders : VpnServerSelection, VpnSubscriptionNotice, VpnNetworkNotice {
    void setUnavailableServerForPopup(ServerModel server) override { unavailable << server.name; }
    void setShouldShowNoSubscriptionPopup(bool value) override { noSubscriptionPopup = value; }
    QCoro::Task<bool> checkHasNetworkAndShowPopup(bool) override {
        // A notice on screen answers only once it is closed.
        if (noticeOpenFor.count() > 0) co_await Clock::instance().delay(noticeOpenFor);
        co_return hasNetwork;
    }

    QStringList unavailable;
    bool noSubscriptionPopup = false;
    bool hasNetwork = true;
    std::chrono::milliseconds noticeOpenFor{0};
};

inline QCoro::Task<> dropLogBlock(QString) {
    co_return;
}

class EngineFixture : public repotest::RepositoryFixture {
protected:
    EngineFixture() {
        // No other VPN; no tun adapter left over.
        inspector.answer(Ifacemon::kChannel, "isVpnActive",
                         testsupport::success(engine::EncodableValue()));
        inspector.answer(Ifacemon::kChannel, "removeTunInterfaces",
                         testsupport::success(engine::EncodableValue()));
    }

    // Makes `server` the user's selection; none clears it.
    void select(const std::optional<ServerModel>& server) {
        if (server)
            testsupport::awaitTask(servers.saveLastSelectedServer(*server));
        else
            testsupport::awaitTask(servers.removeLastSelectedServer());
    }
    void setKillSwitch(bool on) { testsupport::awaitTask(killSwitch.saveKillSwitchValue(on)); }
    // One of the counters' stored values (VpnStorage::kConnectCount, kDisconnectCount).
    qint64 counted(const QString& key) const { return prefs.getInt(key).value_or(0); }

    VpnEngineOwners owners() {
        return VpnEngineOwners{
            .config = config,
            .servers = servers,
            .subscription = account,
            .killSwitch = killSwitch,
            .counters = counters,
            .logBlocks = logBlocks,
            .connectivity = network,
            .probe = network,
            .ifacemon = ifacemon,
            .softlist = softlist,
            .serverSelection = holders,
            .subscriptionNotice = holders,
            .networkNotice = holders,
        };
    }

    IconLoaderService iconLoader{logger};
    ServerRepository servers{
        logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
        iconLoader, subscriptionApi, configDb,   speedtestStorage};
    KillSwitchStorage killSwitch;
    VpnStorage vpnStorage;
    VpnRepository counters{vpnStorage};
    ConnectionLogBlocks logBlocks{logger, dropLogBlock};
    testsupport::ScriptedInspector inspector;
    Ifacemon ifacemon{&inspector.messenger};
    Softlist softlist{&inspector.messenger};

    FakeConfig config;
    FakeAccount account;
    FakeNetwork network;
    FakeHolders holders;
};

}  // namespace vpntest

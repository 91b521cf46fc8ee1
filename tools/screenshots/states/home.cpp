// The home page in the states of its connect button: connecting (and still connecting, past a
// request's time-out), connected with a running session time, after a network failure (the
// reload button and the no-internet notice), and disconnected, which comes last so the pages
// shot after it see an idle connection again; and a premium account, whose quick connect is the
// gaming server (three lines in its row); and an account whose load failed (the banner that
// offers to try again).
#include <QQuickItem>
#include <chrono>

#include "core/config/di/service_locator.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "shot_states.h"

namespace {

using namespace std::chrono_literals;

void stage(VpnStatus status, bool networkError) {
    NetworkErrorCubit& network = sl.get<NetworkErrorCubit>();
    network.seed(network.state().copyWith({.shouldUpdateData = networkError}));
    VpnCubit& vpn = sl.get<VpnCubit>();
    vpn.seed(VpnState{}.copyWith({.status = status}));
    // The button's reactions restart the session time on a new connection; the time shown is
    // the one given here until its next tick.
    if (status == VpnStatus::connected)
        vpn.seed(
            vpn.state().copyWith({.sessionDuration = std::chrono::milliseconds(1h + 23min + 45s)}));
}

// What a premium plan opens: the premium servers become available, and the fastest of them all,
// the gaming server, becomes the best server and the quick-connect choice.
void premiumAccount() {
    stage(VpnStatus::disconnected, false);
    for (const PlanGroup& group : sl.get<PurchaseCubit>().state().plans)
        for (const SubscriptionPlanModel& plan : group.plans)
            if (plan.callback == u"premium365days") {
                SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
                info.seed(info.state().copyWith({.isRegisteredUser = true,
                                                 .plan = plan,
                                                 .isDemo = false,
                                                 .isFreePlan = false}));
            }
    ServerCubit& servers = sl.get<ServerCubit>();
    ServerState state = servers.state();
    const auto open = [](auto& list) {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).type == PlanCallbackType::premium) list[i].isAvailable = true;
    };
    open(state.servers);
    open(state.filteredServers.regularServers);
    open(state.filteredServers.specialServers);
    for (const ServerModel& server : state.servers)
        if (server.isGameServer()) state.bestServer = server;
    state.selectedServer = state.bestServer;
    state.isQuickConnectSelected = true;
    servers.seed(state);
}

// The account's load failed: the banner under the button says so and offers to try again.
void loadFailed() {
    stage(VpnStatus::disconnected, false);
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(info.state().copyWith({.status = SubscriptionInfoStatus::error}));
}

// The same, because the disk had no room for the account's record.
void loadFailedOnAFullDisk() {
    loadFailed();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(info.state().copyWith({.isDiskFull = true}));
}

const screenshots::ShotStates home(
    "HomeScreen",
    {{"connecting", {}, [] { stage(VpnStatus::connecting, false); }},
     {"still_connecting",
      {},
      [] {
          stage(VpnStatus::connecting, false);
          VpnCubit& vpn = sl.get<VpnCubit>();
          vpn.seed(vpn.state().copyWith({.isStillConnecting = true}));
      }},
     {"connected", {}, [] { stage(VpnStatus::connected, false); }},
     {"error", {}, [] { stage(VpnStatus::disconnected, true); }},
     {"premium", {}, premiumAccount},
     {"load_failed",
      {},
      loadFailed,
      {},
      {},
      {},
      [](QQuickItem* window) {
          return screenshots::expectItems(window, {QStringLiteral("loadFailedBanner")}, {});
      }},
     {"load_failed_disk_full",
      {},
      loadFailedOnAFullDisk,
      {},
      {},
      {},
      [](QQuickItem* window) {
          const QString missing =
              screenshots::expectItems(window, {QStringLiteral("loadFailedBanner")}, {});
          if (!missing.isEmpty()) return missing;
          // The banner tells the full disk by its picture too, not by the network's.
          const bool drawsTheDisk =
              !screenshots::visibleItems(window, [](QQuickItem* item) {
                   return item->property("path").toString().endsWith(u"disk_full.svg");
               }).isEmpty();
          return drawsTheDisk ? QString() : QStringLiteral("the banner does not draw the disk");
      }},
     {"disconnected", {}, [] { stage(VpnStatus::disconnected, false); }}});

}  // namespace

// The home page in the states of its connect button: connecting, connected with a running
// session time, after a network failure (the reload button and the no-internet notice), and
// disconnected, which comes last so the pages shot after it see an idle connection again.
#include <chrono>

#include "core/config/di/service_locator.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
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

const screenshots::ShotStates home(
    "HomeScreen", {{"connecting", {}, [] { stage(VpnStatus::connecting, false); }},
                   {"connected", {}, [] { stage(VpnStatus::connected, false); }},
                   {"error", {}, [] { stage(VpnStatus::disconnected, true); }},
                   {"disconnected", {}, [] { stage(VpnStatus::disconnected, false); }}});

}  // namespace

/*
 * Carries out a press of the connect button on the cubits in Holders: disconnect, debounced
 * connect, or a reload of the main data followed by a connect. The long operations run detached,
 * so press() returns at once, and their coroutines stop after an await if the flow has been
 * destroyed.
 */
#include "presentation/screens/home/connect_button_flow.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/connection_reactions.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

ConnectButtonFlow::Holders locatorHolders() {
    // The run's reactions come with its first button.
    sl.get<ConnectionReactions>();
    // Holders consists of references filled in declaration order, so the cubits must outlive the
    // flow.
    return {sl.get<VpnCubit>(), sl.get<NetworkErrorCubit>(), sl.get<ServerCubit>(),
            sl.get<SubscriptionInfoCubit>(), sl.get<SubaccountCubit>()};
}

}  // namespace

ConnectButtonFlow::ConnectButtonFlow(QObject* parent)
    : ConnectButtonFlow(locatorHolders(), parent) {}

ConnectButtonFlow::ConnectButtonFlow(Holders holders, QObject* parent)
    : QObject(parent), m_holders(holders) {}

ConnectButtonFlow::~ConnectButtonFlow() = default;

void ConnectButtonFlow::press() {
    // Asked before the status: a due reload wins even over an existing connection.
    if (m_holders.network.state().shouldUpdateData) {
        runDetached(getMainDataAndRestoreVpn(),
                    QStringLiteral("button_connect_vpn _getMainDataAndRestoreVpn"));
        return;
    }
    const VpnStatus status = m_holders.vpn.state().status;
    if (status == VpnStatus::connected || status == VpnStatus::connecting)
        runDetached(onDisconnect(), QStringLiteral("button_connect_vpn _onDisconnect"));
    else
        onConnect();
}

void ConnectButtonFlow::onConnect() {
    m_debounce.call([this] {
        runDetached(m_holders.vpn.connect(), QStringLiteral("button_connect_vpn connect"));
    });
}

QCoro::Task<> ConnectButtonFlow::onDisconnect() {
    QPointer<ConnectButtonFlow> self(this);
    VpnCubit& vpn = m_holders.vpn;
    QString failure;
    try {
        co_await vpn.incrementVpnDisconnectCount();
    } catch (...) {
        // Must be read inside the handler, where the exception is still current; the text is kept
        // for the log below.
        failure = describeCurrentException();
    }
    // Once the button is gone the method ends here, without logging or disconnecting.
    if (!self) co_return;
    // A count the disk has no room for never keeps the tunnel up.
    if (AppLogger* logger = AppLogger::current(); logger && !failure.isEmpty())
        logger->error(QStringLiteral("button_connect_vpn _onDisconnect error: ") + failure);
    vpn.setIsTrafficBlocked(false);
    co_await vpn.disconnect();
}

QCoro::Task<> ConnectButtonFlow::getMainDataAndRestoreVpn() {
    QPointer<ConnectButtonFlow> self(this);
    // Copied into the coroutine frame, so the steps after an await do not read members of the
    // flow.
    const Holders holders = m_holders;
    // The cubit is passed as a parameter because a capture would die with the temporary lambda
    // while the coroutine is suspended.
    runDetached(
        [](NetworkErrorCubit& network) -> QCoro::Task<> {
            co_await network.checkHasNetworkAndShowPopup();
        }(holders.network),
        QStringLiteral("button_connect_vpn checkHasNetworkAndShowPopup"));
    // The steps run strictly in turn, and an exception in one skips those after it.
    co_await holders.servers.getServers();
    if (!self) co_return;
    co_await holders.vpn.connect();
    if (!self) co_return;
    co_await holders.subscription.initTrafficInfo();
    if (!self) co_return;
    co_await holders.subscription.initializeActualSubscriptionInfo();
    if (!self) co_return;
    co_await holders.subaccounts.loadDevices();
}

void ConnectButtonFlow::firstFrameShown() {
    runDetached(m_holders.vpn.startReconnectionSessionTimer(),
                QStringLiteral("button_connect_vpn startReconnectionSessionTimer"));
}

#include "moc_connect_button_flow.cpp"

/*
 * Compares snapshots to find changes: a stateChanged signal carries no old value, so a handler
 * swaps its stored copy for the holder's current state and acts on the difference between the two.
 * The copies are taken in the constructor before the signals are connected, so the state at
 * start-up is the baseline. Work that takes time runs detached, and the handlers return without
 * waiting for it. The VPN copy also feeds the poll decision, which is made again when the window's
 * visibility changes.
 */
#include "presentation/bloc/vpn/connection_reactions.h"

#include <QPointer>

#include "core/config/window/window_control.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

ConnectionReactions::ConnectionReactions(Holders holders, WindowControl* window, QObject* parent)
    : QObject(parent),
      m_holders(holders),
      m_window(window),
      m_lastVpn(holders.vpn.state()),
      m_lastSubscription(holders.subscription.state()),
      m_lastDns(holders.dns.state().selectedDns) {
    connect(&holders.vpn, &CubitBase::stateChanged, this, &ConnectionReactions::onVpnChanged);
    connect(&holders.subscription, &CubitBase::stateChanged, this,
            &ConnectionReactions::onSubscriptionChanged);
    connect(&holders.dns, &CubitBase::stateChanged, this, &ConnectionReactions::onDnsChanged);
    if (m_window) {
        // The listener stays with the window and may be called after this object is gone, hence
        // the guarded pointer.
        QPointer<ConnectionReactions> self(this);
        m_window->setVisibilityListener([self](bool) {
            if (self) self->updatePolls();
        });
    }
    updatePolls();
}

void ConnectionReactions::updatePolls() {
    // Without a window nothing counts as hidden, so the polls keep running.
    const bool hidden = m_window && !m_window->isVisible();
    m_holders.subscription.setPollsPaused(hidden && m_lastVpn.status == VpnStatus::disconnected);
}

QString ConnectionReactions::connectionLostTitle(bool russian) {
    return russian ? QStringLiteral("Соединение с VPN разорвано")
                   : QStringLiteral("VPN connection lost");
}

QString ConnectionReactions::connectionLostBody(bool russian) {
    return russian ? QStringLiteral(
                         "Ваше защищённое соединение прервано. Ваш интернет-трафик больше не "
                         "шифруется и может быть виден другим.")
                   : QStringLiteral(
                         "Your secure connection has been interrupted. Your internet traffic is "
                         "no longer encrypted and may be visible to others.");
}

void ConnectionReactions::onVpnChanged() {
    VpnCubit& vpn = m_holders.vpn;
    const VpnState previous = m_lastVpn;
    // Stored before anything below runs: updatePolls() reads it, and a state change raised from
    // inside this handler then finds an equal status and returns.
    m_lastVpn = vpn.state();
    const VpnState& now = m_lastVpn;
    if (previous.status == now.status) return;
    updatePolls();
    if (now.status == VpnStatus::connected) vpn.setIsTrafficBlocked(false);
    // With the block in force nothing leaks, so the text about visible traffic would be false.
    // CoreBridge reports the block before the core's end, so the flag is set by then.
    if (now.status == VpnStatus::disconnected && !now.isTrafficBlocked)
        runDetached(showConnectionLostNotification(),
                    QStringLiteral("button_connect_vpn _showConnectionLostNotification"));
    // A configuration check drives the connection; its attempts are no session.
    if (now.isConnectionCheck) return;
    if (now.status == VpnStatus::connected)
        runDetached(vpn.startSessionTimer(std::chrono::milliseconds(0)),
                    QStringLiteral("button_connect_vpn startSessionTimer"));
    else
        runDetached(vpn.stopSessionTimer(), QStringLiteral("button_connect_vpn stopSessionTimer"));
}

void ConnectionReactions::onSubscriptionChanged() {
    const SubscriptionInfoState previous = m_lastSubscription;
    m_lastSubscription = m_holders.subscription.state();
    const auto& before = previous.trafficInfo;
    const auto& after = m_lastSubscription.trafficInfo;
    // Only a step from false to true counts; a first load that is already over the limit does
    // nothing.
    if (!before || !after || before->isLimitExceeded || !after->isLimitExceeded) return;
    // The default argument makes this a user's stop in CoreBridgeCubit, so no retry follows.
    if (m_holders.vpn.state().status == VpnStatus::connected)
        runDetached(m_holders.vpn.disconnect(), QStringLiteral("button_connect_vpn traffic limit"));
}

void ConnectionReactions::onDnsChanged() {
    const std::optional<DnsInfoModel> previous = m_lastDns;
    // Stored even while disconnected: a switch from A to B made then becomes the baseline and
    // causes no reconnect later.
    m_lastDns = m_holders.dns.state().selectedDns;
    if (m_holders.vpn.state().status != VpnStatus::connected) return;
    // An empty previous value is the first selection arriving, not a change.
    if (!previous || previous == m_lastDns) return;
    // A reconnect with the new DNS servers.
    runDetached(m_holders.vpn.connect(), QStringLiteral("button_connect_vpn connect"));
}

QCoro::Task<> ConnectionReactions::showConnectionLostNotification() {
    const bool focused = m_window && m_window->isFocused();
    if (m_holders.speedtest.state().totalProgress != 0 || focused) co_return;
    const bool russian = PlatformService::currentLanguage() == u"ru";
    co_await NotificationService::showNotification(connectionLostBody(russian),
                                                   connectionLostTitle(russian));
}

#include "moc_connection_reactions.cpp"

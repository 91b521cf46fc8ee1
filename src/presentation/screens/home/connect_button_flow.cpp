#include "presentation/screens/home/connect_button_flow.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/time/clock.h"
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
    co_await vpn.incrementVpnDisconnectCount();
    if (!self) co_return;
    vpn.setIsTrafficBlocked(false);
    co_await vpn.disconnect();
}

QCoro::Task<> ConnectButtonFlow::getMainDataAndRestoreVpn() {
    QPointer<ConnectButtonFlow> self(this);
    const Holders holders = m_holders;
    runDetached(
        [](NetworkErrorCubit& network) -> QCoro::Task<> {
            co_await network.checkHasNetworkAndShowPopup();
        }(holders.network),
        QStringLiteral("button_connect_vpn checkHasNetworkAndShowPopup"));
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

// --- texts -----------------------------------------------------------------------------------

QString ConnectButtonTexts::statusText(int status, bool networkError, bool russian) {
    if (networkError) return {};
    switch (VpnStatus(status)) {
        case VpnStatus::connecting:
            return russian ? QStringLiteral("ПОДКЛЮЧЕНИЕ") : QStringLiteral("CONNECTING");
        case VpnStatus::connected:
            return russian ? QStringLiteral("ЗАЩИЩЕНО") : QStringLiteral("PROTECTED");
        default:
            return russian ? QStringLiteral("НЕ ЗАЩИЩЕНО") : QStringLiteral("UNPROTECTED");
    }
}

QString ConnectButtonTexts::actionText(int status, bool networkError, bool serversEmpty,
                                       bool russian) {
    if (serversEmpty) return russian ? QStringLiteral("ЗАГРУЗКА") : QStringLiteral("LOADING");
    if (networkError) return russian ? QStringLiteral("ОБНОВИТЬ") : QStringLiteral("UPDATE");
    if (VpnStatus(status) == VpnStatus::disconnected)
        return russian ? QStringLiteral("ПОДКЛЮЧИТЬ") : QStringLiteral("CONNECT");
    return russian ? QStringLiteral("ОТКЛЮЧИТЬ") : QStringLiteral("DISCONNECT");
}

QString ConnectButtonTexts::remainingTime(qint64 seconds) {
    const qint64 total = std::max<qint64>(0, seconds);
    const auto two = [](qint64 value) {
        return QStringLiteral("%1").arg(qlonglong(value), 2, 10, QChar(u'0'));
    };
    return two(total / 3600) + u':' + two(total / 60 % 60) + u':' + two(total % 60);
}

qint64 ConnectButtonTexts::remainingSeconds(qint64 expirationSec, qint64 nowSec) {
    return std::max<qint64>(0, expirationSec - nowSec);
}

QString ConnectButtonTexts::daysText(qint64 days, bool russian) {
    QString word;
    if (!russian) {
        word = days == 1 ? QStringLiteral("DAY") : QStringLiteral("DAYS");
    } else {
        const qint64 n = days < 0 ? -days : days;
        if (n % 10 == 1 && n % 100 != 11)
            word = QStringLiteral("ДЕНЬ");
        else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
            word = QStringLiteral("ДНЯ");
        else
            word = QStringLiteral("ДНЕЙ");
    }
    return QString::number(days) + u' ' + word;
}

int ConnectButtonTexts::leftKind(qint64 daysRemaining, bool isFreePlan, bool trafficLimited) {
    if (daysRemaining < 1 && !isFreePlan) return Countdown;
    if (isFreePlan) return trafficLimited ? Traffic : Nothing;
    return Days;
}

QString ConnectButtonTexts::trafficText(const QString& used, const QString& limit, bool russian) {
    return used + u'/' + limit + (russian ? QStringLiteral(" ГБ") : QStringLiteral(" GB"));
}

qint64 ConnectButtonTexts::nowSeconds() {
    return Clock::instance().now().toSecsSinceEpoch();
}

#include "moc_connect_button_flow.cpp"

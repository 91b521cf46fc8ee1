/*
 * Turns button presses and state changes of the VPN, subscription and DNS cubits into connect,
 * disconnect, session timer and notification calls, and builds the button's texts. The controller
 * reaches the rest of the app through ConnectButtonPorts, whose locator version forwards to
 * cubits, services and the window. A reacting controller keeps copies of the last seen states and
 * compares them with the new ones on a change signal, so it acts on transitions. Controllers made
 * by the view skip attach(); ensureAppReactions() keeps one reacting controller under the router.
 * Coroutines check a QPointer after an await before they touch the ports again.
 */
#include "presentation/screens/home/connect_button_controller.h"

#include <QPointer>

#include "core/config/di/service_locator.h"
#include "core/config/window/window_control.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/notification_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"

// --- the locator's ports ---------------------------------------------------------------------

LocatorConnectButtonPorts::LocatorConnectButtonPorts(QObject* parent) : ConnectButtonPorts(parent) {
    // QObject::connect is spelled out because this class's own connect(), which starts the VPN,
    // hides it. The signals carry no state: a listener reads the new one back through vpn(),
    // subscription() or selectedDns().
    QObject::connect(&sl.get<VpnCubit>(), &CubitBase::stateChanged, this,
                     &ConnectButtonPorts::vpnChanged);
    QObject::connect(&sl.get<SubscriptionInfoCubit>(), &CubitBase::stateChanged, this,
                     &ConnectButtonPorts::subscriptionChanged);
    QObject::connect(&sl.get<DnsCubit>(), &CubitBase::stateChanged, this,
                     &ConnectButtonPorts::dnsChanged);
}

VpnState LocatorConnectButtonPorts::vpn() const {
    return sl.get<VpnCubit>().state();
}
bool LocatorConnectButtonPorts::shouldUpdateData() const {
    return sl.get<NetworkErrorCubit>().state().shouldUpdateData;
}
SubscriptionInfoState LocatorConnectButtonPorts::subscription() const {
    return sl.get<SubscriptionInfoCubit>().state();
}
std::optional<DnsInfoModel> LocatorConnectButtonPorts::selectedDns() const {
    return sl.get<DnsCubit>().state().selectedDns;
}
int LocatorConnectButtonPorts::speedtestProgress() const {
    return sl.get<SpeedtestCubit>().state().totalProgress;
}
bool LocatorConnectButtonPorts::windowFocused() const {
    // Without a window nobody could see the app, so a notice is due.
    WindowControl* window = sl.find<WindowControl>();
    return window && window->isFocused();
}
// Compares the whole string, so a value such as "ru_RU" would count as not Russian.
bool LocatorConnectButtonPorts::isRussian() const {
    return PlatformService::currentLanguage() == u"ru";
}

void LocatorConnectButtonPorts::connect() {
    runDetached(sl.get<VpnCubit>().connect(), QStringLiteral("button_connect_vpn connect"));
}
// Runs the same VpnCubit call as connect(), but the caller resumes when the call has finished;
// getMainDataAndRestoreVpn() relies on that to load the traffic data after the attempt.
QCoro::Task<> LocatorConnectButtonPorts::connectAndWait() {
    co_await sl.get<VpnCubit>().connect();
}
QCoro::Task<> LocatorConnectButtonPorts::disconnect() {
    co_await sl.get<VpnCubit>().disconnect();
}
QCoro::Task<> LocatorConnectButtonPorts::incrementDisconnectCount() {
    co_await sl.get<VpnCubit>().incrementVpnDisconnectCount();
}
void LocatorConnectButtonPorts::setIsTrafficBlocked(bool value) {
    sl.get<VpnCubit>().setIsTrafficBlocked(value);
}
QCoro::Task<> LocatorConnectButtonPorts::startSessionTimer() {
    co_await sl.get<VpnCubit>().startSessionTimer(std::chrono::milliseconds(0));
}
QCoro::Task<> LocatorConnectButtonPorts::stopSessionTimer() {
    co_await sl.get<VpnCubit>().stopSessionTimer();
}
QCoro::Task<> LocatorConnectButtonPorts::startReconnectionSessionTimer() {
    co_await sl.get<VpnCubit>().startReconnectionSessionTimer();
}
void LocatorConnectButtonPorts::checkHasNetworkAndShowPopup() {
    // The cubit is a parameter and not a capture: parameters are kept in the coroutine frame,
    // while captures live in the lambda object, a temporary that is gone after this statement and
    // before a suspended coroutine resumes.
    runDetached(
        [](NetworkErrorCubit& cubit) -> QCoro::Task<> {
            co_await cubit.checkHasNetworkAndShowPopup();
        }(sl.get<NetworkErrorCubit>()),
        QStringLiteral("button_connect_vpn checkHasNetworkAndShowPopup"));
}
QCoro::Task<> LocatorConnectButtonPorts::getServers() {
    co_await sl.get<ServerCubit>().getServers();
}
QCoro::Task<> LocatorConnectButtonPorts::initTrafficInfo() {
    co_await sl.get<SubscriptionInfoCubit>().initTrafficInfo();
}
QCoro::Task<> LocatorConnectButtonPorts::initializeSubscription() {
    co_await sl.get<SubscriptionInfoCubit>().initializeActualSubscriptionInfo();
}
QCoro::Task<> LocatorConnectButtonPorts::loadDevices() {
    co_await sl.get<SubaccountCubit>().loadDevices();
}
// Taken by value, so the coroutine owns both strings while it is suspended. The body comes before
// the title; swapped arguments would still compile.
QCoro::Task<> LocatorConnectButtonPorts::showNotification(QString body, QString title) {
    co_await NotificationService::showNotification(std::move(body), std::move(title));
}

// --- the controller --------------------------------------------------------------------------

ConnectButtonController::ConnectButtonController(QObject* parent)
    : ConnectButtonController(std::make_unique<LocatorConnectButtonPorts>(), false, parent) {
    // This cannot recurse: the reacting instance is made through the private constructor, which
    // does not call ensureAppReactions().
    ensureAppReactions();
}

// `ports` must outlive the controller, as m_ports is a plain reference and m_ownedPorts stays
// empty. The states are read through it during construction already.
ConnectButtonController::ConnectButtonController(ConnectButtonPorts& ports, QObject* parent)
    : QObject(parent), m_ports(ports) {
    attach();
}

// m_ownedPorts has to be declared before m_ports in the class: members are initialised in that
// order, and the reference is taken from the pointer that was just filled. The parameter itself is
// empty by then.
ConnectButtonController::ConnectButtonController(std::unique_ptr<ConnectButtonPorts> ports,
                                                 bool reacts, QObject* parent)
    : QObject(parent), m_ownedPorts(std::move(ports)), m_ports(*m_ownedPorts) {
    // Without `reacts` no signal is connected and the m_last copies keep their default values, so
    // they must not be read as the current state.
    if (reacts) attach();
}

// The reacting controller is a child of the router and is deleted with it, after which the
// QPointer reads null and the next call makes a new one. Comparing the parent also covers a second
// router while the first still exists.
void ConnectButtonController::ensureAppReactions() {
    // Keyed by the router: a new app run (tests start several in one process) reacts anew.
    static QPointer<ConnectButtonController> reactions;
    AppRouter& router = sl.get<AppRouter>();
    if (reactions && reactions->parent() == &router) return;
    reactions =
        new ConnectButtonController(std::make_unique<LocatorConnectButtonPorts>(), true, &router);
}

ConnectButtonController::~ConnectButtonController() = default;

// The copies are taken before the signals are connected. A VPN that is already up here is thus the
// previous state of the first change, and does not start the session timer as a new connection
// would.
void ConnectButtonController::attach() {
    m_lastVpn = m_ports.vpn();
    m_lastSubscription = m_ports.subscription();
    m_lastDns = m_ports.selectedDns();
    connect(&m_ports, &ConnectButtonPorts::vpnChanged, this,
            &ConnectButtonController::onVpnChanged);
    connect(&m_ports, &ConnectButtonPorts::subscriptionChanged, this,
            &ConnectButtonController::onSubscriptionChanged);
    connect(&m_ports, &ConnectButtonPorts::dnsChanged, this,
            &ConnectButtonController::onDnsChanged);
}

QString ConnectButtonController::connectionLostTitle(bool russian) {
    return russian ? QStringLiteral("Соединение с VPN разорвано")
                   : QStringLiteral("VPN connection lost");
}

QString ConnectButtonController::connectionLostBody(bool russian) {
    return russian ? QStringLiteral(
                         "Ваше защищённое соединение прервано. Ваш интернет-трафик больше не "
                         "шифруется и может быть виден другим.")
                   : QStringLiteral(
                         "Your secure connection has been interrupted. Your internet traffic is "
                         "no longer encrypted and may be visible to others.");
}

// The reload flag is asked before the status, so with it set a press reloads and connects even
// when the VPN is connected.
void ConnectButtonController::press() {
    if (m_ports.shouldUpdateData()) {
        runDetached(getMainDataAndRestoreVpn(),
                    QStringLiteral("button_connect_vpn _getMainDataAndRestoreVpn"));
        return;
    }
    const VpnStatus status = m_ports.vpn().status;
    // A press during an attempt goes to disconnect as well; it does not start a second attempt.
    if (status == VpnStatus::connected || status == VpnStatus::connecting)
        runDetached(onDisconnect(), QStringLiteral("button_connect_vpn _onDisconnect"));
    else
        onConnect();
}

// The disconnect and reload paths of press() do not pass through the debounce and start at once.
void ConnectButtonController::onConnect() {
    m_debounce.call([this] { m_ports.connect(); });
}

QCoro::Task<> ConnectButtonController::onDisconnect() {
    QPointer<ConnectButtonController> self(this);
    ConnectButtonPorts& ports = m_ports;
    co_await ports.incrementDisconnectCount();
    // The controller may have been destroyed during the await, and its owned ports with it, which
    // would leave `ports` dangling. The check must therefore stand before the next use.
    if (!self) co_return;
    // Lifted before the disconnect, so onVpnChanged() finds the flag down when the status turns to
    // disconnected, and the notice then depends on the speed test and the window focus.
    ports.setIsTrafficBlocked(false);
    co_await ports.disconnect();
}

// The network check is started and left to run; the other steps follow one another. An exception
// in one ends the chain: if getServers() throws, no connection is attempted and nothing after it
// is loaded.
QCoro::Task<> ConnectButtonController::getMainDataAndRestoreVpn() {
    QPointer<ConnectButtonController> self(this);
    ConnectButtonPorts& ports = m_ports;
    ports.checkHasNetworkAndShowPopup();
    co_await ports.getServers();
    if (!self) co_return;
    co_await ports.connectAndWait();
    if (!self) co_return;
    co_await ports.initTrafficInfo();
    if (!self) co_return;
    co_await ports.initializeSubscription();
    if (!self) co_return;
    co_await ports.loadDevices();
}

// Needs m_ports but no connected signals, so it works on the view's press-only instance too.
void ConnectButtonController::firstFrameShown() {
    runDetached(m_ports.startReconnectionSessionTimer(),
                QStringLiteral("button_connect_vpn startReconnectionSessionTimer"));
}

void ConnectButtonController::onVpnChanged() {
    const VpnState previous = m_lastVpn;
    // Stored before any port is called. setIsTrafficBlocked() below may raise vpnChanged again,
    // and that nested call then finds equal statuses and returns.
    m_lastVpn = m_ports.vpn();
    const VpnState& now = m_lastVpn;
    // Changes of other fields, isTrafficBlocked for example, end here, so they neither restart the
    // timer nor repeat the notice.
    if (previous.status == now.status) return;
    if (now.status == VpnStatus::connected) m_ports.setIsTrafficBlocked(false);
    // With the traffic-blocked flag set the drop stays silent, since the notice tells the user
    // that traffic is no longer protected.
    if (now.status == VpnStatus::disconnected && !now.isTrafficBlocked)
        runDetached(showConnectionLostNotification(),
                    QStringLiteral("button_connect_vpn _showConnectionLostNotification"));
    // A configuration check drives the connection; its attempts are no session.
    if (now.isConnectionCheck) return;
    // Every other status stops the timer, connecting included: disconnected, connecting, connected
    // gives one stop and then one start.
    if (now.status == VpnStatus::connected)
        runDetached(m_ports.startSessionTimer(),
                    QStringLiteral("button_connect_vpn startSessionTimer"));
    else
        runDetached(m_ports.stopSessionTimer(),
                    QStringLiteral("button_connect_vpn stopSessionTimer"));
}

void ConnectButtonController::onSubscriptionChanged() {
    const SubscriptionInfoState previous = m_lastSubscription;
    m_lastSubscription = m_ports.subscription();
    const auto& before = previous.trafficInfo;
    const auto& after = m_lastSubscription.trafficInfo;
    // Acts on the step from "not exceeded" to "exceeded" and needs traffic info on both sides. If
    // the first info to arrive is already over the limit, `before` is empty and the connection
    // stays; so it does on later updates that remain over the limit.
    if (!before || !after || before->isLimitExceeded || !after->isLimitExceeded) return;
    if (m_ports.vpn().status == VpnStatus::connected)
        runDetached(m_ports.disconnect(), QStringLiteral("button_connect_vpn traffic limit"));
}

void ConnectButtonController::onDnsChanged() {
    const std::optional<DnsInfoModel> previous = m_lastDns;
    // Updated even while disconnected, so a choice made then is not taken for a change after the
    // next connection.
    m_lastDns = m_ports.selectedDns();
    if (m_ports.vpn().status != VpnStatus::connected) return;
    // An empty `previous` means the first selection has just been loaded, which is no new choice.
    // Going from a selection to none does count as a change and reconnects.
    if (!previous || previous == m_lastDns) return;
    // A reconnect with the new DNS servers.
    m_ports.connect();
}

QCoro::Task<> ConnectButtonController::showConnectionLostNotification() {
    // Any progress other than 0 counts as a speed test under way and suppresses the notice, as
    // does a focused window.
    if (m_ports.speedtestProgress() != 0 || m_ports.windowFocused()) co_return;
    const bool russian = m_ports.isRussian();
    co_await m_ports.showNotification(connectionLostBody(russian), connectionLostTitle(russian));
}

// --- texts -----------------------------------------------------------------------------------

QString ConnectButtonTexts::statusText(int status, bool networkError, bool russian) {
    if (networkError) return {};
    // The status arrives as a plain int; a value without a case of its own reads as unprotected,
    // never as protected.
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
    // The order decides when several conditions hold: an empty server list with a network error
    // gives LOADING, not UPDATE. While connecting the word is DISCONNECT, in line with what
    // press() does in that status.
    if (serversEmpty) return russian ? QStringLiteral("ЗАГРУЗКА") : QStringLiteral("LOADING");
    if (networkError) return russian ? QStringLiteral("ОБНОВИТЬ") : QStringLiteral("UPDATE");
    if (VpnStatus(status) == VpnStatus::disconnected)
        return russian ? QStringLiteral("ПОДКЛЮЧИТЬ") : QStringLiteral("CONNECT");
    return russian ? QStringLiteral("ОТКЛЮЧИТЬ") : QStringLiteral("DISCONNECT");
}

// 90061 seconds give 90061 / 3600 = 25 hours, 1501 % 60 = 1 minute and 90061 % 60 = 1 second, so
// "25:01:01". Negative input becomes "00:00:00".
QString ConnectButtonTexts::remainingTime(qint64 seconds) {
    const qint64 total = std::max<qint64>(0, seconds);
    const auto two = [](qint64 value) {
        // Width 2 pads with zeros but does not cut, so 100 hours print as "100".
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
        // The sign is dropped for choosing the word, because % keeps it in C++ and -1 % 10 would
        // not equal 1. The number itself is printed with its sign.
        const qint64 n = days < 0 ? -days : days;
        // The last digit picks the form, except for 11 to 14: 21 takes ДЕНЬ and 22 takes ДНЯ, but
        // 11 and 12 fall through to ДНЕЙ, as do 5 and 20.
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
    // A paid plan with 0 days left counts down and with 1 day shows days. A free plan skips both,
    // whatever `daysRemaining` says, and shows its traffic only if that is limited.
    if (daysRemaining < 1 && !isFreePlan) return Countdown;
    if (isFreePlan) return trafficLimited ? Traffic : Nothing;
    return Days;
}

// The amounts are joined as given, without conversion: "1.5" and "10" become "1.5/10 GB".
QString ConnectButtonTexts::trafficText(const QString& used, const QString& limit, bool russian) {
    return used + u'/' + limit + (russian ? QStringLiteral(" ГБ") : QStringLiteral(" GB"));
}

// Seconds since the epoch, the unit remainingSeconds() expects for both of its arguments.
qint64 ConnectButtonTexts::nowSeconds() {
    return Clock::instance().now().toSecsSinceEpoch();
}

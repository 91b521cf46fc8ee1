/*
 * Holds the VPN connection state and the logic around an attempt: checks before connecting,
 * reactions to a status change, retries after a drop and a delayed check of a slow attempt.
 * checkCanConnect leaves a built configuration in m_currentConfig, and setStatus is where a
 * reported change branches into the connected or the disconnected handling, the latter of which
 * may call connect again. Much of this waits in coroutines, so a guarded pointer tells whether the
 * cubit still exists after a wait, and counters tell whether the situation is still the one the
 * wait began with.
 */
#include "presentation/bloc/vpn/vpn_cubit.h"

#include <QPointer>

#include "core/config/http/reachability_probe.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_allowance.h"
#include "data/repositories/vpn_repository.h"
#include "data/tunnel_config/connection_log_blocks.h"
#include "data/tunnel_config/tunnel_config_builder.h"
#include "presentation/bloc/vpn/logging/session_timer.h"

using namespace std::chrono_literals;

VpnCubit::VpnCubit(QString typeName, AppLogger& logger, VpnEngineOwners owners, QObject* parent)
    : Cubit<VpnState>(std::move(typeName), VpnState{}, parent), m_logger(logger), m_owners(owners) {
    // Every road to "disconnected" drops the connected icon, not only the drop handler: a
    // refused connect after the core was stopped for it, or a stop that won over an attempt,
    // emits the status directly, and the tray must not stay green over a button that reads
    // CONNECT.
    QObject::connect(this, &CubitBase::stateChanged, this, [this] {
        if (state().status == VpnStatus::disconnected) setTrayIcon(kTrayIconDisconnected);
    });
    // Qt runs these handlers in the order they were connected, so the tray icon and the watch on
    // connecting are dealt with before the view signals go out.
    QObject::connect(this, &CubitBase::stateChanged, this, [this] { watchConnecting(); });
    QObject::connect(this, &CubitBase::stateChanged, this, [this] {
        // The duration is compared apart from the rest because it changes with each tick. A step
        // from 5000 to 6000 ms alone raises sessionDurationChanged but not viewStateChanged, so
        // listeners to the whole view are not woken every second.
        VpnState withoutDuration = state();
        withoutDuration.sessionDuration.reset();
        const bool viewChanged = withoutDuration != m_viewState;
        const bool durationChanged = state().sessionDuration != m_viewDuration;
        // Both remembered values are updated before the signals, so a slot that emits another
        // state is compared with this one and not with an older one.
        m_viewState = std::move(withoutDuration);
        m_viewDuration = state().sessionDuration;
        if (durationChanged) Q_EMIT sessionDurationChanged();
        if (viewChanged) Q_EMIT viewStateChanged();
    });
}

VpnCubit::~VpnCubit() = default;

// The session timer is cancelled rather than stopped: stopSessionTimer would erase the stored
// start, and a later run of the app could not continue the duration.
void VpnCubit::onClose() {
    if (m_sessionTimer) m_sessionTimer->cancel();
    m_stillConnectingTimer.reset();
}

// Runs on every state change and keeps at most one timer for an unbroken spell of connecting.
// Leaving that status drops the timer, so the next attempt gets the full kStillConnectingAfter
// again.
void VpnCubit::watchConnecting() {
    if (state().status != VpnStatus::connecting) {
        m_stillConnectingTimer.reset();
        return;
    }
    // A retry or a reconnect that keeps "connecting" is the same wait for the user.
    if (m_stillConnectingTimer || isClosed()) return;
    m_stillConnectingTimer = Clock::instance().startTimer(kStillConnectingAfter, false, [this] {
        // This emit leads back into watchConnecting while the timer is still held, so it returns
        // early there: no second timer starts, and this one is not destroyed inside its own
        // callback.
        if (state().status == VpnStatus::connecting)
            emit(state().copyWith({.isStillConnecting = true}));
    });
}

// ---- session timer --------------------------------------------------------------------------

void VpnCubit::useSessionTimer(VpnRepository& repository) {
    // Until this has run, the three session timer coroutines below do nothing. The hooks read the
    // cubit's state at the moment they are called, so each tick sees the current status and not
    // the one at creation.
    m_sessionTimer = std::make_unique<SessionTimer>(
        repository, SessionTimer::Hooks{
                        [this](std::optional<SessionTimer::Duration> duration) {
                            emitSessionDuration(duration);
                        },
                        [this] { return state().status == VpnStatus::connected; },
                        [this] { return isClosed(); },
                    });
}

QCoro::Task<> VpnCubit::startSessionTimer(std::optional<std::chrono::milliseconds> duration) {
    if (m_sessionTimer) co_await m_sessionTimer->startSessionTimer(duration);
}

QCoro::Task<> VpnCubit::startReconnectionSessionTimer() {
    if (m_sessionTimer) co_await m_sessionTimer->startReconnectionSessionTimer();
}

QCoro::Task<> VpnCubit::stopSessionTimer() {
    if (m_sessionTimer) co_await m_sessionTimer->stopSessionTimer();
}

bool VpnCubit::toggleConfigLogging() {
    return m_owners.config.toggleConfigLogging();
}

void VpnCubit::setDebugLogEnabled(bool enabled) {
    m_owners.logBlocks.setDebugLogEnabled(enabled);
}

bool VpnCubit::isDebugLogEnabled() const {
    return m_owners.logBlocks.isDebugLogEnabled();
}

// ---- single-field operations ----------------------------------------------------------------

void VpnCubit::setIsServerError(bool value) {
    emit(state().copyWith({.isServerError = value}));
}

void VpnCubit::setIsDiskFullError(bool value) {
    emit(state().copyWith({.isDiskFullError = value}));
}

void VpnCubit::setIsCheckCanConnectError() {
    // Clears the flag that checkCanConnect raises on a failure.
    emit(state().copyWith({.isCheckCanConnectError = false}));
}

void VpnCubit::setIsTrafficBlocked(bool value) {
    emit(state().copyWith({.isTrafficBlocked = value}));
    if (value) m_logger.debug(QStringLiteral("killswitch has triggered"));
}

void VpnCubit::setIsTrafficLimitError() {
    emit(state().copyWith({.isTrafficLimitError = true}));
}

void VpnCubit::setNeedReconnect(bool value) {
    emit(state().copyWith({.shouldReconnect = value}));
}

void VpnCubit::setIsConnectionCheck(bool value) {
    emit(state().copyWith({.isConnectionCheck = value}));
}

void VpnCubit::resetShouldSwitchToWhiteListServer() {
    emit(state().copyWith({.shouldSwitchToWhiteListServer = false}));
}

void VpnCubit::emitSessionDuration(std::optional<std::chrono::milliseconds> duration) {
    emit(state().copyWith({.sessionDuration = duration}));
}

void VpnCubit::setTrayIcon(const QString& path) {
    // One drop can ask for the same icon twice, from the stateChanged handler and from
    // onDisconnected; this test keeps the signal to real changes.
    if (m_trayIconPath == path) return;
    m_trayIconPath = path;
    Q_EMIT trayIconPathChanged();
}

// ---- pre-connect checks ---------------------------------------------------------------------

QCoro::Task<bool> VpnCubit::checkCanConnect() {
    // The cubit may be destroyed while this coroutine is suspended. The pointer then reads null,
    // and it is tested after the waits before a member is touched again.
    QPointer<VpnCubit> self(this);
    // The traffic-limit flag is cleared here too: nothing else ever would, and a refusal of
    // long ago must not keep showing once the subscription was renewed.
    emit(state().copyWith({.isServerError = false,
                           .isDiskFullError = false,
                           .isCheckCanConnectError = false,
                           .isTrafficLimitError = false}));
    if (state().status == VpnStatus::connected) {
        // An existing connection is taken down before the status becomes connecting, so the checks
        // below do not run with the old one still marked as connected.
        co_await disconnect(true);
        if (!self) co_return false;
    }
    // From here on this method leaves the status alone, whether it answers true or false; moving
    // it on from connecting falls to the caller.
    emit(state().copyWith({.status = VpnStatus::connecting}));

    QString failure;
    try {
        const std::optional<ServerModel> server = co_await m_owners.servers.getLastSelectedServer();
        if (!self) co_return false;
        if (!server) {
            m_logger.debug(QStringLiteral("v2ray_cubit checkCanConnect selectedServer is empty"));
            emit(state().copyWith({.isCheckCanConnectError = true}));
            co_return false;
        }
        const std::optional<SubscriptionInfoModel> subscription =
            co_await m_owners.subscription.getCachedSubscriptionInfo();
        if (!self) co_return false;
        if (!subscription) {
            m_logger.debug(QStringLiteral("v2ray_cubit checkCanConnect subscriptionInfo is empty"));
            emit(state().copyWith({.isCheckCanConnectError = true}));
            co_return false;
        }
        // The account id may appear in failures of the requests below.
        if (subscription->id != 0) m_logger.addSecret(QString::number(subscription->id));

        // The four checks run at once; each one reports instead of throwing, so none is left
        // running unawaited.
        const ServerModel selected = *server;
        const SubscriptionInfoModel info = *subscription;
        // QCoro tasks start when they are called, so all four are under way before the first
        // co_await below. checkServerAvailable has nothing to wait for and is already finished
        // when its call returns.
        QCoro::Task<CheckResult> network = checkNetwork();
        QCoro::Task<CheckResult> available = checkServerAvailable(selected);
        QCoro::Task<CheckResult> notifications = checkNotifications();
        QCoro::Task<CheckResult> period = checkPeriod(info, selected);
        const CheckResult networkResult = co_await std::move(network);
        const CheckResult availableResult = co_await std::move(available);
        const CheckResult notificationsResult = co_await std::move(notifications);
        const CheckResult periodResult = co_await std::move(period);
        if (!self) co_return false;
        bool allowed = true;
        for (const CheckResult& result :
             {networkResult, availableResult, notificationsResult, periodResult}) {
            // A failure outranks a refusal. If the network check refuses and the period check
            // fails, the loop still reaches the failure and throws, which raises
            // isCheckCanConnectError. Refusals alone return false without that flag.
            if (!result.failure.isEmpty()) throw AppException(result.failure);
            allowed = allowed && result.allowed;
        }
        if (!allowed) co_return false;

        // An empty optional asks for the ordinary configuration of the selected server;
        // checkConfig passes a value in this place.
        const std::optional<ConfigModel> noTest;
        const QString config = co_await m_owners.config.buildConfig(selected, noTest);
        if (!self) co_return false;
        m_currentConfig = config;
        co_return true;
    } catch (...) {
        // Only the text is taken here, because the cubit has to be tested for existence before the
        // logger and the state are used below.
        failure = describeCurrentException();
    }
    if (!self) co_return false;
    m_logger.error(QStringLiteral("v2ray_cubit checkCanConnect error: ") + failure);
    emit(state().copyWith({.isCheckCanConnectError = true}));
    co_return false;
}

// An exception becomes text in `failure`, which checkCanConnect looks at before `allowed`.
QCoro::Task<VpnCubit::CheckResult> VpnCubit::checkNetwork() {
    CheckResult result;
    try {
        result.allowed = co_await m_owners.networkNotice.checkHasNetworkAndShowPopup(true);
    } catch (...) {
        result.failure = describeCurrentException();
    }
    co_return result;
}

// The answer is the flag already in the server model; no request is made. As this runs to its end
// when called, an unavailable server is handed over for the popup even if another check fails
// afterwards.
QCoro::Task<VpnCubit::CheckResult> VpnCubit::checkServerAvailable(ServerModel server) {
    CheckResult result;
    result.allowed = server.isAvailable;
    if (!result.allowed) m_owners.serverSelection.setUnavailableServerForPopup(server);
    co_return result;
}

QCoro::Task<VpnCubit::CheckResult> VpnCubit::checkNotifications() {
    CheckResult result;
    try {
        result.allowed = co_await PermissionsService::checkIsNotificationsAllowed();
    } catch (...) {
        result.failure = describeCurrentException();
    }
    co_return result;
}

QCoro::Task<VpnCubit::CheckResult> VpnCubit::checkPeriod(SubscriptionInfoModel subscription,
                                                         ServerModel server) {
    CheckResult result;
    try {
        result.allowed = co_await checkIsPeriodActive(subscription, server);
    } catch (...) {
        result.failure = describeCurrentException();
    }
    co_return result;
}

// Refuses only when the traffic limit is known to be exceeded and no exemption applies. An expired
// or inactive subscription is not refused here while its traffic is within the limit.
QCoro::Task<bool> VpnCubit::checkIsPeriodActive(SubscriptionInfoModel subscription,
                                                ServerModel server) {
    QPointer<VpnCubit> self(this);
    const bool active = subscription.status == QStringLiteral("active");
    // Expiry is judged by the server time carried in the subscription data, so the setting of the
    // device's clock plays no part.
    const bool running = active && subscription.serverTime < subscription.expDate;
    const bool isWhiteList = server.isWhiteList();

    std::optional<TrafficInfoModel> traffic;
    QString failure;
    try {
        const TrafficInfoModel received =
            co_await m_owners.subscription.getTrafficInfo(isWhiteList);
        traffic = received;
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self) co_return false;
    if (!traffic) {
        m_logger.debug(QStringLiteral("v2ray_cubit checkIsPeriodActive getTrafficInfo error: ") +
                       failure);
        // Without traffic figures the connection is allowed: a failed request is logged and does
        // not count as a refusal.
        co_return true;
    }

    // With an active status, a server time past expDate and the limit exceeded, an ordinary server
    // passes through the second condition, while a white-list server goes on to the refusal.
    if (running || (!isWhiteList && active) || !traffic->isLimitExceeded) co_return true;

    setIsTrafficLimitError();
    m_logger.error(QStringLiteral("v2ray_cubit checkIsPeriodActive traffic limit reached"));
    m_owners.subscriptionNotice.setShouldShowNoSubscriptionPopup(true);
    m_logger.error(QStringLiteral("v2ray_cubit checkIsPeriodActive no subscription"));
    co_return false;
}

// ---- configuration check --------------------------------------------------------------------

QCoro::Task<> VpnCubit::checkConfig(ConfigModel config) {
    QPointer<VpnCubit> self(this);
    const std::optional<ServerModel> server = co_await m_owners.servers.getLastSelectedServer();
    if (!server)
        throw AppException(QStringLiteral("v2ray_cubit checkConfig - selectedServer is empty"));
    const ServerModel selected = *server;
    const std::optional<ConfigModel> test = config;
    // The result goes into the same field that checkCanConnect fills, so the latest build decides
    // its content. Unlike there, a failed build reaches the caller as an exception and leaves the
    // field as it was.
    const QString built = co_await m_owners.config.buildConfig(selected, test);
    if (self) m_currentConfig = built;
}

// ---- status change --------------------------------------------------------------------------

QCoro::Task<> VpnCubit::setStatus(bool connected, std::optional<QString> error, FailureKind kind) {
    const VpnStatus next = connected ? VpnStatus::connected : VpnStatus::disconnected;
    // A repeated report of the current status stops here, so counting, log handling and retry run
    // once per real change.
    if (state().status == next || isClosed()) co_return;
    emit(state().copyWith({.status = next}));
    // During a connection check only the status moves: no connect or disconnect is counted, no
    // logging session is stopped and no retry starts.
    if (state().isConnectionCheck) co_return;
    setNeedReconnect(false);
    if (connected) {
        onConnected();
    } else {
        co_await onDisconnected(error, kind);
    }
}

void VpnCubit::onConnected() {
    // The number identifies this connection for the delayed reset below, which compares it with
    // the latest one.
    const quint64 connection = ++m_connectionSerial;
    runDetached(resetRetryCountWhenStable(connection),
                QStringLiteral("v2ray_cubit resetRetryCount"));
    // Once a connection has come up, a later drop may be retried again.
    m_suppressRetry = false;
    runDetached(incrementVpnConnectCount(), QStringLiteral("v2ray_cubit incrementVpnConnectCount"));
    setTrayIcon(kTrayIconConnected);
}

// Puts the retry count back to zero only after kStableConnection. With a count of 1, a connection
// that drops sooner leaves it at 1, so a core that keeps coming up and failing still runs into
// maxRetries; resetting at once would let it retry without end.
QCoro::Task<> VpnCubit::resetRetryCountWhenStable(quint64 connection) {
    QPointer<VpnCubit> self(this);
    co_await Clock::instance().delay(kStableConnection);
    // Only this connection counts: one that dropped and came back meanwhile starts afresh.
    if (!self || isClosed() || connection != m_connectionSerial) co_return;
    if (state().status == VpnStatus::connected) m_retryCount = 0;
}

QCoro::Task<> VpnCubit::onDisconnected(std::optional<QString> error, FailureKind kind) {
    QPointer<VpnCubit> self(this);
    if (error) emit(state().copyWith({.errorMessage = error}));
    // This and the end of the logging session are not awaited, so neither holds up the retry
    // below.
    runDetached(incrementVpnDisconnectCount(),
                QStringLiteral("v2ray_cubit incrementVpnDisconnectCount"));
    runDetached(m_owners.logBlocks.stopLoggingSession(),
                QStringLiteral("v2ray_cubit stopLoggingSession"));
    setTrayIcon(kTrayIconDisconnected);
    if (kind == FailureKind::diskFull) {
        // Another attempt would meet the same full disk.
        setIsDiskFullError(true);
        co_return;
    }
    co_await reconnectAfterCoreDrop(m_suppressRetry);
    // When a retry takes place, the line above waits for its delay and its connect call, so this
    // flag comes after the attempt, while errorMessage was already set before it.
    if (self && error) setIsServerError(true);
}

QCoro::Task<> VpnCubit::incrementVpnConnectCount() {
    QPointer<VpnCubit> self(this);
    co_await Clock::instance().delay(kConnectCountDelay);
    // A connection that is down when the delay ends is not counted.
    if (!self || isClosed() || state().status != VpnStatus::connected) co_return;
    co_await m_owners.counters.incrementVpnConnectCount();
}

QCoro::Task<> VpnCubit::incrementVpnDisconnectCount() {
    co_await m_owners.counters.incrementVpnDisconnectCount();
}

// ---- automatic retry ------------------------------------------------------------------------

QCoro::Task<> VpnCubit::reconnectAfterCoreDrop(bool suppress) {
    // m_isRetrying also covers the wait and the connect below, so a drop reported meanwhile
    // returns here and does not start a second, overlapping attempt.
    if (m_isRetrying || suppress || m_retryCount >= maxRetries) co_return;
    QPointer<VpnCubit> self(this);
    m_isRetrying = true;
    const int previous = m_retryCount;
    // The try is counted before it is made, so an attempt that fails uses it up as well.
    m_retryCount += 1;
    m_logger.debug(QStringLiteral("v2ray_cubit: Connection dropped. Retry (%1/%2) in %3 seconds...")
                       .arg(m_retryCount)
                       .arg(maxRetries)
                       .arg(previous * 2));
    // A counter keeps a trace that a flag could lose: a stop followed by a new start within the
    // wait still shows up as a different number.
    const quint64 stops = m_userStops;
    // The wait is twice the count before this attempt: none for the first, 2 seconds for the
    // second, 4 for the third, as far as maxRetries allows.
    co_await Clock::instance().delay(std::chrono::seconds(previous * 2));
    if (!self) co_return;
    // A stop pressed while waiting ends the retries.
    if (!isClosed() && stops == m_userStops) co_await connect(true, false);
    if (self) m_isRetrying = false;
}

// ---- ten-second check and the white-list offer ----------------------------------------------

void VpnCubit::startConnectionCheck(bool isRetry, bool isSwitchToWhiteList) {
    // With the isConnectionCheck flag set, no delayed check is started for the attempt.
    if (state().isConnectionCheck) return;
    runDetached(connectionCheck(isRetry, isSwitchToWhiteList),
                QStringLiteral("v2ray_cubit connectionCheck"));
}

QCoro::Task<> VpnCubit::connectionCheck(bool isRetry, bool isSwitchToWhiteList) {
    QPointer<VpnCubit> self(this);
    co_await Clock::instance().delay(kConnectionCheckDelay);
    // The outcome is judged once, when the delay is over; an attempt that is connected by then
    // needs nothing more.
    if (!self || isClosed() || state().status == VpnStatus::connected) co_return;
    // An ordinary first attempt is left running and only leads to the white-list offer. A retry,
    // or an attempt made after switching to a white-list server, goes on to be stopped below.
    if (!isRetry && !isSwitchToWhiteList && !state().isConnectionCheck) {
        co_await setShouldSwitchToWhiteListServer();
        co_return;
    }
    runDetached(stopAfterTimeout(), QStringLiteral("v2ray_cubit disconnect"));
    // The detached task runs up to its first suspension before control comes back here, so the
    // cubit is tested again.
    if (!self) co_return;
    // If the status is already disconnected this does nothing. Otherwise the timeout takes the
    // same road as any other drop, including the error text and a possible retry.
    co_await setStatus(false, QStringLiteral("CONNECTION TIMEOUT"));
}

QCoro::Task<> VpnCubit::setShouldSwitchToWhiteListServer() {
    QPointer<VpnCubit> self(this);
    QString refusal;
    try {
        refusal = co_await whiteListRefusal();
    } catch (...) {
        refusal = describeCurrentException();
    }
    if (!self) co_return;
    // An exception is treated like a refusal: both are only logged, and the state stays as it was.
    if (!refusal.isEmpty()) {
        m_logger.error(QStringLiteral("vpn_cubit switchToWhiteListServer error: ") + refusal);
        co_return;
    }
    emit(state().copyWith({.shouldSwitchToWhiteListServer = true}));
    m_logger.debug(QStringLiteral("vpn_cubit is switching to whitelist server"));
}

// Answers with the reason against the offer, or with an empty text when it may be made. That takes
// a selected server that is not a white-list one, a mobile connection without a VPN, and a reply
// from the probe address; the probe is sent only after the other conditions hold.
QCoro::Task<QString> VpnCubit::whiteListRefusal() {
    const std::optional<ServerModel> server = co_await m_owners.servers.getLastSelectedServer();
    if (server && server->isWhiteList())
        co_return QStringLiteral("Whitelist server is already selected");

    const QStringList kinds = co_await m_owners.connectivity.checkConnectivity();
    // The test for an empty list has to come first, because first() must not be called on one.
    if (kinds.isEmpty() || kinds.first() == QStringLiteral("none"))
        co_return QStringLiteral("No internet");
    // A list of just "mobile" passes and "wifi" is refused. "mobile" together with "vpn" is
    // refused too, and the text then names "mobile", the first entry.
    if (kinds.first() != QStringLiteral("mobile") || kinds.contains(QStringLiteral("vpn")))
        co_return QStringLiteral("Connection - ConnectivityResult.") + kinds.first();

    bool reached = false;
    try {
        const QUrl url = kWhiteListProbeUrl;
        co_await m_owners.probe.ping(url);
        // Reached only when ping ends without an exception; its result is not looked at, so any
        // normal return counts as an answer.
        reached = true;
    } catch (...) {
        reached = false;
    }
    if (!reached) co_return QStringLiteral("No ping ") + kWhiteListProbeUrl.toString();
    co_return QString();
}

#include "moc_vpn_cubit.cpp"

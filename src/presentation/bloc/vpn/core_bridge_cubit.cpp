#include "presentation/bloc/vpn/core_bridge_cubit.h"

#include <QPointer>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/services/job_object_manager_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/inspectors/network_interfaces_check.h"

using namespace std::chrono_literals;

CoreBridgeCubit::CoreBridgeCubit(AppLogger& logger, VpnEngineOwners owners,
                                 JobObjectManagerService* jobObjectManager,
                                 CoreBridgePlatform platform, QObject* parent)
    : VpnCubit(QStringLiteral("CoreBridgeCubit"), logger, owners, parent),
      m_jobObjectManager(jobObjectManager),
      m_platform(std::move(platform)) {}

CoreBridgeCubit::~CoreBridgeCubit() {
    // The bridge reports into this object while it ends its core.
    m_coreBridge.reset();
}

CoreBridge& CoreBridgeCubit::coreBridge() {
    if (!m_coreBridge) {
        CoreBridgeCallbacks callbacks{
            [this](std::optional<qint64> pid) { onStatus(pid); },
            [](const QString&) {},
            [this](const QString& text) { onError(text); },
            [this](bool blocked) { onKillSwitch(blocked); },
            [this](const QString& failure) { onLiftFailed(failure); },
            [this](const QString& failure) { onBlockFailed(failure); },
        };
        m_coreBridge = std::make_unique<CoreBridge>(
            callbacks,
            CoreBridgeServices{m_platform.launcher, m_platform.commands, m_platform.processes,
                               &m_logger, m_platform.workingDirectory});
    }
    return *m_coreBridge;
}

// ---- the bridge's reports -------------------------------------------------------------------

void CoreBridgeCubit::onStatus(std::optional<qint64> pid) {
    if (pid) {
        runDetached(setStatus(true), QStringLiteral("v2ray_cubit status"));
        if (m_jobObjectManager) m_jobObjectManager->addProcessToJob(*pid);
    } else if (!m_isReconnect) {
        runDetached(setStatus(false), QStringLiteral("v2ray_cubit status"));
    }
    m_isReconnect = false;
}

void CoreBridgeCubit::onError(const QString& text) {
    m_isReconnect = false;
    runDetached(setStatus(false, QStringLiteral("errorListener: ") + text),
                QStringLiteral("v2ray_cubit status"));
    m_logger.error(text);
}

void CoreBridgeCubit::onKillSwitch(bool blocked) {
    // One report, one state, so that no state in between says less than the firewall holds:
    // the whole block went in, or a lift ended. A lift that left rules behind (the bridge still
    // may have some) leaves a leftover; its reason is reported next.
    const bool leftOver = !blocked && m_coreBridge && m_coreBridge->mayHaveKillSwitchRules();
    emit(state().copyWith({.isTrafficBlocked = blocked, .isBlockLeftOver = leftOver}));
    if (blocked) m_logger.debug(QStringLiteral("killswitch has triggered"));
    // "false" alone would read as an open machine while rules stay in the firewall.
    m_logger.debug(QStringLiteral("killSwitchListener: traffic blocked ") +
                   (blocked    ? QStringLiteral("true")
                    : leftOver ? QStringLiteral("in part, still in force: ") + leftoverText()
                               : QStringLiteral("false")));
}

QString CoreBridgeCubit::leftoverText() const {
    QStringList parts = m_coreBridge ? m_coreBridge->rulesInForce() : QStringList();
    if (m_coreBridge && m_coreBridge->ipv6LeftOff()) parts << QStringLiteral("IPv6 off");
    return parts.isEmpty() ? QStringLiteral("unknown") : parts.join(QStringLiteral(", "));
}

void CoreBridgeCubit::onLiftFailed(const QString& failure) {
    m_logger.error(QStringLiteral("v2ray_cubit killswitch lift error: ") + failure);
    // The whole block still in force stays "blocked"; anything less is a leftover.
    if (!state().isTrafficBlocked) emit(state().copyWith({.isBlockLeftOver = true}));
    KillSwitchFailure told{.reason = failure};
    if (m_coreBridge) {
        told.rulesStay = !m_coreBridge->rulesInForce().isEmpty();
        told.ipv6Off = m_coreBridge->ipv6LeftOff();
    }
    // Nothing known to stay (a rule that may or may not be there): said as rules.
    if (!told.rulesStay && !told.ipv6Off) told.rulesStay = true;
    noteLiftFailure(told);
}

void CoreBridgeCubit::onBlockFailed(const QString& failure) {
    m_logger.error(QStringLiteral("v2ray_cubit killswitch activation error: ") + failure);
    noteLiftFailure({.kind = KillSwitchFailure::Kind::block, .reason = failure});
}

bool CoreBridgeCubit::blockMayStay() const {
    return state().isTrafficBlocked || state().isBlockLeftOver ||
           (m_coreBridge && m_coreBridge->mayHaveKillSwitchRules());
}

QCoro::Task<> CoreBridgeCubit::liftBlock() {
    if (!blockMayStay()) co_return;
    co_await coreBridge().resetKillSwitch();
}

// ---- connect and disconnect -----------------------------------------------------------------

QCoro::Task<> CoreBridgeCubit::connect(bool isRetry, bool isSwitchToWhiteList) {
    QPointer<CoreBridgeCubit> self(this);
    if (!isRetry) {
        resetRetryCount();
        m_userStopped = false;
    }
    m_suppressRetry = state().isConnectionCheck;
    const quint64 stops = m_userStops;

    bool liftedBlock = false;
    if (state().isTrafficBlocked || state().isBlockLeftOver) {
        const bool wasBlocked = state().isTrafficBlocked;
        co_await coreBridge().resetKillSwitch();
        if (!self) co_return;
        // Still (partly) blocked: a core started now would show "connected" on a machine
        // without traffic. The bridge has reported why, and the user has been told with a way
        // to lift it again.
        if (state().isTrafficBlocked || state().isBlockLeftOver) {
            m_logger.error(
                QStringLiteral("v2ray_cubit connect error: the kill switch could not be lifted"));
            if (state().status != VpnStatus::disconnected)
                emit(state().copyWith({.status = VpnStatus::disconnected}));
            co_return;
        }
        liftedBlock = wasBlocked;
    }
    if (stops != m_userStops) co_return;

    QString failure;
    bool diskFull = false;
    bool refused = false;
    bool cancelled = false;
    try {
        const bool canConnect = co_await checkCanConnect();
        if (!self) co_return;
        if (stops != m_userStops) {
            cancelled = true;
        } else if (!canConnect) {
            emit(state().copyWith({.status = VpnStatus::disconnected}));
            refused = true;
        } else {
            const bool killSwitch = co_await m_owners.killSwitch.getKillSwitchValue();
            if (!self) co_return;
            if (stops != m_userStops) {
                cancelled = true;
            } else {
                const QString config = currentConfig();
                co_await coreBridge().startV2Ray(config, killSwitch);
                if (!self) co_return;
                startConnectionCheck(isRetry, isSwitchToWhiteList);
            }
        }
    } catch (const DiskFullException&) {
        failure = describeCurrentException();
        diskFull = true;
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self) co_return;
    if (cancelled || (!failure.isEmpty() && stops != m_userStops)) {
        // The user's stop won: no core was started, and the stop has set the state.
        if (state().status != VpnStatus::disconnected)
            emit(state().copyWith({.status = VpnStatus::disconnected}));
        co_return;
    }
    if (refused) {
        if (liftedBlock) co_await restoreBlock();
        co_return;
    }
    if (failure.isEmpty()) co_return;
    m_logger.error(QStringLiteral("v2ray_cubit connect error: ") + failure);
    // Before the status change: its retry must find the block in place to lift it again.
    if (liftedBlock) co_await restoreBlock();
    if (!self) co_return;
    co_await setStatus(false, QStringLiteral("Error connecting: ") + failure,
                       diskFull ? FailureKind::diskFull : FailureKind::connection);
}

QCoro::Task<> CoreBridgeCubit::restoreBlock() {
    QPointer<CoreBridgeCubit> self(this);
    if (m_userStopped || state().status == VpnStatus::connected || state().isTrafficBlocked)
        co_return;
    bool killSwitch = false;
    try {
        killSwitch = co_await m_owners.killSwitch.getKillSwitchValue();
    } catch (...) {
        if (self)
            m_logger.error(QStringLiteral("v2ray_cubit killswitch error: ") +
                           describeCurrentException());
    }
    if (!self || !killSwitch || m_userStopped || state().status == VpnStatus::connected) co_return;
    co_await blockTraffic();
}

QCoro::Task<> CoreBridgeCubit::blockTraffic() {
    // The bridge sets the rules in its own order and reports through the kill-switch callback;
    // a rule that did not go in is reported as an error, not as blocked.
    co_await coreBridge().activateKillSwitch();
}

QCoro::Task<> CoreBridgeCubit::disconnect(bool isReconnect) {
    co_await stop(isReconnect, !isReconnect);
}

QCoro::Task<> CoreBridgeCubit::stopAfterTimeout() {
    co_await stop(false, false);
}

QCoro::Task<> CoreBridgeCubit::stop(bool isReconnect, bool byUser) {
    QPointer<CoreBridgeCubit> self(this);
    const bool userStop = byUser && !state().isConnectionCheck;
    if (userStop) {
        // Wins over an attempt under way and over a retry that waits.
        m_userStopped = true;
        ++m_userStops;
    }
    if (state().status == VpnStatus::disconnected) {
        // Between retries the status is already "disconnected", but the drop's block is in
        // force and a retry waits: the stop ends both.
        if (userStop) {
            m_suppressRetry = true;
            co_await liftBlockAfterUserStop();
        }
        co_return;
    }
    m_suppressRetry = state().isConnectionCheck ? true : !isReconnect;
    m_isReconnect = isReconnect;

    QString failure;
    bool hadCore = false;
    try {
        if (isReconnect) {
            emit(state().copyWith({.status = VpnStatus::connecting}));
            co_await Clock::instance().delay(kReconnectPause);
            if (!self) co_return;
        }
        hadCore = coreBridge().hasProcess();
        co_await coreBridge().stopV2Ray();
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self) co_return;
    if (failure.isEmpty() && userStop) {
        // An attempt still in its checks has no core whose end would be reported.
        if (!hadCore && state().status == VpnStatus::connecting)
            emit(state().copyWith({.status = VpnStatus::disconnected}));
        co_await liftBlockAfterUserStop();
        co_return;
    }
    if (failure.isEmpty()) co_return;
    m_logger.error(QStringLiteral("v2ray_cubit disconnect error: ") + failure);
    co_await setStatus(false, QStringLiteral("Disconnecting error: ") + failure);
}

QCoro::Task<> CoreBridgeCubit::liftBlockAfterUserStop() {
    if (!blockMayStay()) co_return;
    co_await coreBridge().resetKillSwitch();
}

QCoro::Task<> CoreBridgeCubit::checkConfig(ConfigModel config) {
    QPointer<CoreBridgeCubit> self(this);
    co_await VpnCubit::checkConfig(config);
    if (!self) co_return;
    const QString built = currentConfig();
    co_await coreBridge().startV2Ray(built, false);
}

void CoreBridgeCubit::imitateConnectionError() {
    coreBridge().imitateConnectionError();
}

// ---- start-up and exit ----------------------------------------------------------------------

QCoro::Task<> CoreBridgeCubit::initialize() {
    if (m_isInitialized) co_return;
    m_isInitialized = true;
    QPointer<CoreBridgeCubit> self(this);
    QString failure;
    try {
        const std::function<void(std::optional<WindowsApp>)> onBlockingApp =
            [this, self](std::optional<WindowsApp> app) {
                if (self && app) emit(state().copyWith({.otherActiveVpnApp = app}));
            };
        co_await checkNetworkInterfaces(m_owners.ifacemon, m_owners.softlist, m_logger,
                                        onBlockingApp);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self) co_return;
    if (!failure.isEmpty()) {
        m_logger.error(QStringLiteral("v2ray_cubit _initialize error: ") + failure);
        co_await setStatus(false, QStringLiteral("Error initializing: ") + failure);
        co_return;
    }
    runDetached(afterFirstFrame(), QStringLiteral("v2ray_cubit initialize"));
}

QCoro::Task<> CoreBridgeCubit::afterFirstFrame() {
    QPointer<CoreBridgeCubit> self(this);
    co_await Clock::instance().delay(1s);
    if (!self || isClosed()) co_return;
    QString failure;
    bool running = false;
    try {
        running = co_await coreBridge().checkIsXRayConnected();
        if (!self) co_return;
        // Rules of a run that crashed or quit while blocked would keep the machine offline,
        // and this process starts with no block of its own to lift. What the clean-up cannot
        // remove is reported as a failed lift: the user hears of it and may try again.
        if (!running) co_await coreBridge().cleanUpAfterEarlierRun();
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!self) co_return;
    if (!failure.isEmpty()) {
        m_logger.error(QStringLiteral("v2ray_cubit _initialize error: ") + failure);
        co_await setStatus(false, QStringLiteral("Error initializing: ") + failure);
        co_return;
    }
    // "Not running" says nothing about an attempt the user started meanwhile: under way, or
    // already connected while the clean-up ran. Before any attempt the state says so already.
    if (running) co_await setStatus(true);
    if (!self) co_return;
    m_logger.debug(QStringLiteral("v2ray_cubit initialize() isVPNConnected = ") +
                   (running ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<> CoreBridgeCubit::prepareForExit() {
    QPointer<CoreBridgeCubit> self(this);
    // No automatic retry or new block while the app goes away.
    m_userStopped = true;
    m_suppressRetry = true;
    ++m_userStops;
    // The core goes first, as a user's stop: its end then raises no block of its own.
    if (m_coreBridge && (m_coreBridge->hasProcess() || m_coreBridge->isRestored())) {
        co_await m_coreBridge->stopV2Ray();
        if (!self) co_return;
    }
    if (!blockMayStay()) co_return;
    co_await coreBridge().resetKillSwitch();
}

#include "moc_core_bridge_cubit.cpp"

#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "data/models/config_model.h"
#include "data/models/server_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/vpn/vpn_engine_notices.h"
#include "presentation/bloc/vpn/vpn_state.h"

class AppLogger;
class ClockTimer;
class ConnectionLogBlocks;
class Ifacemon;
class KillSwitchStorage;
class NetworkConnectivity;
class ReachabilityProbe;
class ServerRepository;
class SessionTimer;
class Softlist;
class SubscriptionAllowance;
class TunnelConfigBuilder;
class VpnRepository;

// Everything the connection engine reads, writes and tells. Seven of them it knows only by an
// interface (the configuration builder, the subscription's allowance, the connectivity, the
// probe and the three notices, each implemented by a repository, service or holder); the other
// six are the classes themselves. The locator passes the app's instances.
struct VpnEngineOwners {
    TunnelConfigBuilder& config;
    ServerRepository& servers;            // the server the user selected
    SubscriptionAllowance& subscription;  // the cached subscription and the traffic left
    KillSwitchStorage& killSwitch;        // the setting
    VpnRepository& counters;              // the connect and disconnect counts
    ConnectionLogBlocks& logBlocks;       // the core log's blocks and its debug switch
    NetworkConnectivity& connectivity;    // the machine's connection kinds
    ReachabilityProbe& probe;             // the ping of the public portal
    Ifacemon& ifacemon;                   // the start-up look at the network adapters...
    Softlist& softlist;                   // ...and at the VPN client behind another adapter
    VpnServerSelection& serverSelection;  // the holders' notices
    VpnSubscriptionNotice& subscriptionNotice;
    VpnNetworkNotice& networkNotice;
};

// A kill-switch step the firewall refused, as the user is told of it: what stays (or did not go
// in) and the firewall's own answer for the log.
struct KillSwitchFailure {
    enum class Kind { lift, block };
    Kind kind = Kind::lift;
    QString reason;          // the refused command and its answer
    bool rulesStay = false;  // lift: block rules are still in the firewall
    bool ipv6Off = false;    // lift: IPv6, turned off by the block, is still off
};

// The state holder of the connection engine: decides whether a connect may start, retries a
// dropped connection, watches the first 10 seconds of an attempt and owns VpnState. The core
// itself is driven by the subclass (CoreBridgeCubit), the only kind ever created.
//
// Views reach it as the singleton "VpnCubit" (the instance is a CoreBridgeCubit).
class VpnCubit : public CUBIT_BASE(VpnState), public LocatorSingleton<VpnCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Views see the session time apart from the rest of the state: the timer brings a new
    // duration every second, and a binding on the state (in a window in the tray, on a page kept
    // behind another one) would otherwise be evaluated again each time for nobody. `state` still
    // holds the duration; its notice comes only when something else changes.
    Q_PROPERTY(VpnState state READ state NOTIFY viewStateChanged)
    Q_PROPERTY(QVariant sessionDuration READ sessionDurationValue NOTIFY sessionDurationChanged)
    Q_PROPERTY(QString trayIconPath READ trayIconPath NOTIFY trayIconPathChanged)

public:
    static inline const QString kTrayIconConnected =
        QStringLiteral("assets/app_icon/app_icon_connected.ico");
    static inline const QString kTrayIconDisconnected =
        QStringLiteral("assets/app_icon/app_icon_disconnected.ico");
    // The public web portal probed before the white-list server is offered.
    static inline const QUrl kWhiteListProbeUrl{QStringLiteral("https://www.wikipedia.org/")};
    static constexpr int maxRetries = 3;
    static constexpr std::chrono::milliseconds kStableConnection{5000};
    static constexpr std::chrono::milliseconds kConnectionCheckDelay{10000};
    static constexpr std::chrono::milliseconds kConnectCountDelay{30000};
    static constexpr std::chrono::milliseconds kReconnectPause{2000};
    // A backend request's own time-out: an attempt that reads "connecting" longer than this
    // says it is still trying (a configuration request may take up to its deadline).
    static constexpr std::chrono::milliseconds kStillConnectingAfter{15000};

    // Never throw.
    virtual QCoro::Task<> connect(bool isRetry = false, bool isSwitchToWhiteList = false) = 0;
    virtual QCoro::Task<> disconnect(bool isReconnect = false) = 0;
    // Builds the configuration with a test configuration; throws without a selected server.
    virtual QCoro::Task<> checkConfig(ConfigModel config);
    // Start-up, called once by the locator's start-up.
    virtual QCoro::Task<> initialize() = 0;
    // Stops the core and lifts the kill switch's block; the menus' exit awaits it before the app
    // quits.
    virtual QCoro::Task<> prepareForExit() = 0;
    // Tries again to remove what the kill switch left in force (the way out the lift failure
    // notice offers). Never throws.
    virtual QCoro::Task<> liftBlock() { co_return; }

    // The refused kill-switch step that no view has shown yet (a lift's before a block's); taking
    // it marks it shown. See killSwitchLiftFailed.
    // A refused block noted while its notice showed is the same news.
    void dropBlockFailure() { m_unshownBlockFailure.reset(); }
    std::optional<KillSwitchFailure> takeLiftFailure() {
        if (m_unshownLiftFailure) return std::exchange(m_unshownLiftFailure, {});
        return std::exchange(m_unshownBlockFailure, {});
    }

    Q_INVOKABLE QCoro::QmlTask startConnect(bool isRetry = false,
                                            bool isSwitchToWhiteList = false) {
        return startOperation(connect(isRetry, isSwitchToWhiteList));
    }
    Q_INVOKABLE QCoro::QmlTask startLiftBlock() { return startOperation(liftBlock()); }

    // The session timer publishes through this holder's state; without one these do nothing.
    void useSessionTimer(VpnRepository& repository);
    QCoro::Task<> startSessionTimer(std::optional<std::chrono::milliseconds> duration);
    QCoro::Task<> startReconnectionSessionTimer();
    QCoro::Task<> stopSessionTimer();

    QCoro::Task<bool> checkCanConnect();
    QCoro::Task<bool> checkIsPeriodActive(SubscriptionInfoModel subscription, ServerModel server);
    QCoro::Task<> reconnectAfterCoreDrop(bool suppress);
    QCoro::Task<> setShouldSwitchToWhiteListServer();
    QCoro::Task<> incrementVpnConnectCount();
    QCoro::Task<> incrementVpnDisconnectCount();

    Q_INVOKABLE void setIsServerError(bool value);
    Q_INVOKABLE void setIsDiskFullError(bool value);
    Q_INVOKABLE void setIsCheckCanConnectError();
    Q_INVOKABLE void setIsTrafficBlocked(bool value);
    Q_INVOKABLE void setIsTrafficLimitError();
    Q_INVOKABLE void setNeedReconnect(bool value);
    Q_INVOKABLE void setIsConnectionCheck(bool value);
    Q_INVOKABLE void resetShouldSwitchToWhiteListServer();
    // The session timer's ticks (none when it stops).
    void emitSessionDuration(std::optional<std::chrono::milliseconds> duration);

    // Developer menu.
    // The switch lives in the configuration builder, which writes the log.
    Q_INVOKABLE bool toggleConfigLogging();
    Q_INVOKABLE void setDebugLogEnabled(bool enabled);
    bool isDebugLogEnabled() const;

    int retryCount() const { return m_retryCount; }
    bool isRetrying() const { return m_isRetrying; }
    // The configuration built for the last connect or check: the one copy, which the core
    // bridge is started with. A failed build leaves it as it was.
    QString currentConfig() const { return m_currentConfig; }
    QString trayIconPath() const { return m_trayIconPath; }
    // The state's session time in milliseconds, or null.
    QVariant sessionDurationValue() const { return state().sessionDurationValue(); }

Q_SIGNALS:
    // A state change other than the session time alone (C++ listeners hear every change through
    // stateChanged).
    void viewStateChanged();
    void sessionDurationChanged();
    void trayIconPathChanged();
    // The kill switch could not remove its block (or part of it): the traffic may stay blocked
    // and a connect is refused until it is gone. The failure waits in takeLiftFailure.
    void killSwitchLiftFailed();
    // The kill switch could not set its block: the traffic is not blocked. The failure waits in
    // takeLiftFailure too.
    void killSwitchBlockFailed();

public:
    ~VpnCubit() override;

protected:
    VpnCubit(QString typeName, AppLogger& logger, VpnEngineOwners owners, QObject* parent);

    // What ended an attempt: a failure another attempt may overcome (retried, then told as a
    // server error), or a full disk (told at once, never retried).
    enum class FailureKind { connection, diskFull };
    // The engine's status change: connected or disconnected, with the handlers unless a
    // configuration check drives the connection. The same status again drops `error`.
    QCoro::Task<> setStatus(bool connected, std::optional<QString> error = std::nullopt,
                            FailureKind kind = FailureKind::connection);
    // Watches the attempt that just started the core for 10 seconds.
    void startConnectionCheck(bool isRetry, bool isSwitchToWhiteList);
    // The stop of the 10-second check: not a user's stop.
    virtual QCoro::Task<> stopAfterTimeout() = 0;
    void resetRetryCount() { m_retryCount = 0; }
    void noteLiftFailure(KillSwitchFailure failure) {
        if (failure.kind == KillSwitchFailure::Kind::lift) {
            m_unshownLiftFailure = std::move(failure);
            Q_EMIT killSwitchLiftFailed();
        } else {
            m_unshownBlockFailure = std::move(failure);
            Q_EMIT killSwitchBlockFailed();
        }
    }
    void onClose() override;

    AppLogger& m_logger;
    VpnEngineOwners m_owners;
    bool m_suppressRetry = false;
    // Counts the user's stops: an attempt or a waiting retry that sees it change was cancelled.
    quint64 m_userStops = 0;

private:
    struct CheckResult {
        bool allowed = false;
        QString failure;  // non-empty: the check failed
    };

    void onConnected();
    QCoro::Task<> onDisconnected(std::optional<QString> error, FailureKind kind);
    QCoro::Task<> resetRetryCountWhenStable(quint64 connection);
    QCoro::Task<> connectionCheck(bool isRetry, bool isSwitchToWhiteList);
    QCoro::Task<CheckResult> checkNetwork();
    QCoro::Task<CheckResult> checkServerAvailable(ServerModel server);
    QCoro::Task<CheckResult> checkNotifications();
    QCoro::Task<CheckResult> checkPeriod(SubscriptionInfoModel subscription, ServerModel server);
    // The reason not to offer the white-list server; "" to offer it.
    QCoro::Task<QString> whiteListRefusal();
    void setTrayIcon(const QString& path);
    // Starts the "still connecting" timer when a stretch of "connecting" begins, drops it when
    // the stretch ends.
    void watchConnecting();

    int m_retryCount = 0;
    bool m_isRetrying = false;
    quint64 m_connectionSerial = 0;  // counts connected states, for the 5-second rule
    QString m_currentConfig;
    QString m_trayIconPath = kTrayIconDisconnected;
    std::unique_ptr<SessionTimer> m_sessionTimer;
    std::unique_ptr<ClockTimer> m_stillConnectingTimer;
    std::optional<KillSwitchFailure> m_unshownLiftFailure;
    std::optional<KillSwitchFailure> m_unshownBlockFailure;
    // What the views were last told of: the state without its session time, and that time.
    VpnState m_viewState;
    std::optional<std::chrono::milliseconds> m_viewDuration;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class AppLogger;
class ChildProcess;
class CommandRunner;
class ProcessInspector;
class ProcessLauncher;

// How the bridge reports. It knows nothing of the app's state; its one user turns these into
// the connection state.
struct CoreBridgeCallbacks {
    // A started core (its process id) or an ended or stopped core (none).
    std::function<void(std::optional<qint64> pid)> onStatus;
    // The core's output and the bridge's progress texts.
    std::function<void(const QString& text)> onLog;
    // Failures of the bridge.
    std::function<void(const QString& text)> onError;
    // True once the whole block is in force; false once it was removed, or when a lift left
    // only part of it.
    std::function<void(bool blocked)> onKillSwitch;
    // Rules of the block (or IPv6 turned off by it) stay that could not be removed: after a
    // failed lift, an activation that could not be undone, or a start-up clean-up that failed.
    std::function<void(const QString& failure)> onLiftFailed;
    // The block could not be set (a step was refused): the traffic is not blocked. Reported
    // before the failure itself goes to onError.
    std::function<void(const QString& failure)> onBlockFailed;
};

// What the bridge works with.
struct CoreBridgeServices {
    ProcessLauncher& launcher;
    CommandRunner& commands;  // netsh, taskkill, tasklist
    const ProcessInspector& processes;
    AppLogger* logger = nullptr;  // command outcomes; none: the process's shared logger
    // The app's working directory: the core runs there and "xray.pid" is kept there. Empty: the
    // current directory at the time of use.
    QString workingDirectory;
};

// Runs the outside tunnel core: writes its configuration, starts it, records its process id,
// watches its exit and error stream, stops it, finds a core left running by an earlier run of
// the app, and blocks all traffic through firewall rules (the kill switch) when a run fails.
//
// Every core process gets its own handlers: what a core that was already replaced does (a late
// exit, a last error line) never touches the current core, fires no kill switch and reports
// nothing. A run's failure is handled once, however many of its signs (error lines, exit)
// arrive.
class CoreBridge : public QObject {
    Q_OBJECT
public:
    static inline const QString kConfigFileName = QStringLiteral("config.json");
    static inline const QString kPidFileName = QStringLiteral("xray.pid");
    // Beside the pid file while IPv6 is off because of the kill switch.
    static inline const QString kIpv6MarkerFileName = QStringLiteral("killswitch_ipv6_off");

    CoreBridge(CoreBridgeCallbacks callbacks, CoreBridgeServices services,
               QObject* parent = nullptr);
    ~CoreBridge() override;

    // Writes `config` to "config.json" beside the executable (readable only by its owner where
    // the platform allows) and starts the core; the kill switch is armed for this run when
    // `killSwitch` is set. Nothing happens while a core of this bridge is known. Throws when the
    // configuration cannot be written or the core cannot be started.
    QCoro::Task<> startV2Ray(QString config, bool killSwitch);
    // A user's stop: never fires the kill switch.
    QCoro::Task<> stopV2Ray();
    // The failure path of the current core (stop, kill switch when armed, report the end).
    // Without a current core only the stop sequence runs.
    QCoro::Task<> stopOnError();
    // Removes the block rules and turns IPv6 back on when this app turned it off, trying every
    // step. A rule this process added (or found left behind) that stays is a failure: reported,
    // and the kill-switch callback says false unless the whole block is still in force.
    QCoro::Task<> resetKillSwitch();
    // Start-up: removes the rules an earlier run may have left, by name, and turns IPv6 back on
    // only when that run recorded turning it off. What stays is reported as a failed lift and
    // lifted again by the next connect or reset.
    QCoro::Task<> cleanUpAfterEarlierRun();
    // Sets the block rules now (an attempt that lifted them did not end connected), unless a
    // newer core is started meanwhile; reported like the failure path's kill switch.
    QCoro::Task<> activateKillSwitch();
    // Whether a core of this app runs: our own, or one an earlier process left running (which
    // must still run the app's own core program). When the core the pid file names has gone,
    // whatever it left running in its process group is ended.
    QCoro::Task<bool> checkIsXRayConnected();
    // Ends the own core without marking a user stop, so its end is handled as a failure.
    void imitateConnectionError();

    QString killSwitchRuleName() const { return m_killSwitchRuleName; }
    bool killSwitchEnabled() const { return m_killSwitchEnabled; }
    bool isRestored() const { return m_isRestored; }
    // A core started by this bridge is known.
    bool hasProcess() const { return m_current != 0; }
    // Block rules may be in force: an activation was started and neither it undid what it had
    // added nor a complete reset has run since.
    bool mayHaveKillSwitchRules() const { return m_mayHaveRules; }
    // What of the block is still in force as far as this bridge knows: its rules by name, and
    // IPv6 turned off by this app.
    QStringList rulesInForce() const;
    bool ipv6LeftOff() const { return ipv6DisabledByApp(); }

    // The argument lists of `netsh` that set and remove the block, in order.
    QList<QStringList> killSwitchCommands() const;
    QList<QStringList> killSwitchResetCommands() const;

Q_SIGNALS:
    // Internal: a kill-switch command sequence finished.
    void killSwitchIdle();

private:
    struct Run;

    Run* findRun(quint64 serial) const;
    void connectRun(Run& run);
    void handleExit(quint64 serial, int exitCode);
    void handleOutput(quint64 serial, const QByteArray& chunk);
    void handleError(quint64 serial, const QByteArray& chunk);
    void whenAnnounced(quint64 serial, std::function<void()> event);
    void startFailurePath(quint64 serial);
    void dropRunLater(quint64 serial);

    QCoro::Task<> failurePath(quint64 serial);
    // Ends the current core (only when it belongs to `serial`, or any when `serial` is 0) and a
    // restored core.
    QCoro::Task<> stopSequence(quint64 serial);
    QCoro::Task<> stopRestoredCore();
    // Sets the block rules for the failure of core `serial`, unless a newer core runs by then.
    QCoro::Task<> triggerKillSwitch(quint64 serial);
    QCoro::Task<> acquireKillSwitch();
    void releaseKillSwitch();
    // Runs the removal commands; the failure that ended it, or "".
    QCoro::Task<QString> liftBlock();
    bool wholeBlockInForce() const;
    bool ipv6DisabledByApp() const;
    bool markIpv6Disabled();
    void noteApplied(const QString& rule);
    QString ipv6MarkerPath() const;

    QString pidFilePath() const;
    QString workingDirectory() const;
    void logCommand(const QString& program, const QStringList& arguments, int exitCode);
    void reportStatus(std::optional<qint64> pid);
    void reportLog(const QString& text);
    void reportError(const QString& text);
    void reportKillSwitch(bool blocked);
    void reportLiftFailed(const QString& failure);

    CoreBridgeCallbacks m_callbacks;
    CoreBridgeServices m_services;
    const QString m_killSwitchRuleName = QStringLiteral("KillSwitch");
    bool m_killSwitchEnabled = false;
    bool m_isRestored = false;
    bool m_mayHaveRules = false;
    bool m_killSwitchBusy = false;
    bool m_activationStarted = false;
    bool m_ipv6Disabled = false;   // this process turned IPv6 off and not yet on again
    QSet<QString> m_rulesInForce;  // rules this process added and not yet removed
    quint64 m_nextSerial = 1;
    quint64 m_current = 0;   // the core this bridge started and still knows (0: none)
    quint64 m_latest = 0;    // the most recently started core, known or not
    QSet<qint64> m_ownPids;  // every core this bridge started
    std::map<quint64, std::unique_ptr<Run>> m_runs;
};

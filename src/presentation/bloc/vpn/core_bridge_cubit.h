#pragma once

#include <memory>
#include <optional>

#include "presentation/bloc/vpn/corebridge/utils/connection_type.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

class CommandRunner;
class JobObjectManagerService;
class CoreBridge;
class ProcessInspector;
class ProcessLauncher;

// What the core bridge runs on: the launcher of the core, the runner of the firewall commands
// and the process lookup; `workingDirectory` as CoreBridgeServices takes it.
struct CoreBridgePlatform {
    ProcessLauncher& launcher;
    CommandRunner& commands;
    const ProcessInspector& processes;
    QString workingDirectory;
};

// The connection state holder on the desktop: drives the tunnel core through CoreBridge and
// turns its reports into VpnState.
class CoreBridgeCubit : public VpnCubit {
    Q_OBJECT

public:
    CoreBridgeCubit(AppLogger& logger, VpnEngineOwners owners,
                    JobObjectManagerService* jobObjectManager, CoreBridgePlatform platform,
                    QObject* parent = nullptr);
    ~CoreBridgeCubit() override;

    QCoro::Task<> connect(bool isRetry = false, bool isSwitchToWhiteList = false) override;
    QCoro::Task<> disconnect(bool isReconnect = false) override;
    QCoro::Task<> checkConfig(ConfigModel config) override;
    // Start-up, once: the adapter check now; a second later the look for a core that still
    // runs (which makes the state connected) and, when none does, the clean-up of what an
    // earlier run may have left (block rules, IPv6 turned off).
    QCoro::Task<> initialize() override;
    // Before the app quits: lifts the traffic block, or the machine would stay offline with
    // nothing left to lift it.
    QCoro::Task<> prepareForExit() override;
    QCoro::Task<> liftBlock() override;
    Q_INVOKABLE void imitateConnectionError();

    ConnectionType connectionType() const { return m_connectionType; }
    bool isInitialized() const { return m_isInitialized; }
    CoreBridge& coreBridge();

    // Keeps the objects `create` made for this holder alive as long as it lives.
    void adopt(std::shared_ptr<void> owned) { m_owned = std::move(owned); }

protected:
    QCoro::Task<> stopAfterTimeout() override;

private:
    QCoro::Task<> stop(bool isReconnect, bool byUser);
    QCoro::Task<> afterFirstFrame();
    // Sets the block again after an attempt that lifted it and did not connect, unless the
    // user stopped the connection or turned the kill switch off.
    QCoro::Task<> restoreBlock();
    QCoro::Task<> blockTraffic();
    // A user's stop lifts a block in force (or half set), so nothing stays blocked once the
    // connection is off.
    QCoro::Task<> liftBlockAfterUserStop();

    void onStatus(std::optional<qint64> pid);
    void onError(const QString& text);
    void onKillSwitch(bool blocked);
    void onLiftFailed(const QString& failure);
    void onBlockFailed(const QString& failure);
    // The parts of the block still in force, for the log.
    QString leftoverText() const;
    // The block, whole or in part, may be in the firewall.
    bool blockMayStay() const;

    std::shared_ptr<void> m_owned;  // first: the bridge below works with what it holds
    JobObjectManagerService* m_jobObjectManager;
    CoreBridgePlatform m_platform;
    std::unique_ptr<CoreBridge> m_coreBridge;
    ConnectionType m_connectionType = ConnectionType::vpn;
    bool m_isReconnect = false;
    bool m_isInitialized = false;
    bool m_userStopped = false;
};

#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/vpn/corebridge/utils/connection_type.h"
#include "presentation/bloc/vpn/inspectors/windows_app.h"

namespace VpnStatusEnum {
Q_NAMESPACE
QML_ELEMENT
enum class VpnStatus { disconnected, connecting, connected };
Q_ENUM_NS(VpnStatus)
}  // namespace VpnStatusEnum

using VpnStatus = VpnStatusEnum::VpnStatus;

// "VpnStatus.connected" and so on.
QString toString(VpnStatus status);

// The fields a copy may replace; an empty field keeps the current value, except
// `sessionDuration`, which is taken exactly as given (empty unless the session timer gives it).
struct VpnStateChanges {
    std::optional<VpnStatus> status;
    std::optional<QString> errorMessage;
    std::optional<bool> isServerError;
    std::optional<bool> isDiskFullError;
    std::optional<bool> isCheckCanConnectError;
    std::optional<bool> isTrafficBlocked;
    std::optional<bool> isBlockLeftOver;
    std::optional<bool> isTrafficLimitError;
    std::optional<bool> shouldReconnect;
    std::optional<bool> shouldSwitchToWhiteListServer;
    std::optional<std::chrono::milliseconds> sessionDuration;
    std::optional<bool> isConnectionCheck;
    std::optional<WindowsApp> otherActiveVpnApp;
    std::optional<bool> isStillConnecting;
};

// The one picture of the VPN connection that screens, the tray and the speed test observe.
struct VpnState {
    Q_GADGET
    QML_VALUE_TYPE(vpnState)
    Q_PROPERTY(VpnStatusEnum::VpnStatus status MEMBER status)
    Q_PROPERTY(bool isConnected READ isConnected)
    Q_PROPERTY(bool isConnecting READ isConnecting)
    Q_PROPERTY(bool isDisconnected READ isDisconnected)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue)
    Q_PROPERTY(bool isServerError MEMBER isServerError)
    Q_PROPERTY(bool isDiskFullError MEMBER isDiskFullError)
    Q_PROPERTY(bool isCheckCanConnectError MEMBER isCheckCanConnectError)
    Q_PROPERTY(bool isTrafficBlocked MEMBER isTrafficBlocked)
    Q_PROPERTY(bool isBlockLeftOver MEMBER isBlockLeftOver)
    Q_PROPERTY(bool isTrafficLimitError MEMBER isTrafficLimitError)
    Q_PROPERTY(bool shouldReconnect MEMBER shouldReconnect)
    Q_PROPERTY(bool shouldSwitchToWhiteListServer MEMBER shouldSwitchToWhiteListServer)
    Q_PROPERTY(QVariant sessionDuration READ sessionDurationValue)
    Q_PROPERTY(bool isConnectionCheck MEMBER isConnectionCheck)
    Q_PROPERTY(QVariant otherActiveVpnApp READ otherActiveVpnAppValue)
    Q_PROPERTY(bool isStillConnecting MEMBER isStillConnecting)

public:
    VpnStatus status = VpnStatus::disconnected;
    std::optional<QString> errorMessage;
    bool isServerError = false;
    // The attempt failed because the disk is full (the core's configuration could not be
    // written): no retry, and the user is told to free space rather than to pick a server.
    bool isDiskFullError = false;
    bool isCheckCanConnectError = false;
    bool isTrafficBlocked = false;  // the kill switch's whole block is in force
    // Part of the block (rules, or IPv6 turned off) stays that could not be removed: no
    // protection, and no open traffic either until it is lifted.
    bool isBlockLeftOver = false;
    bool isTrafficLimitError = false;
    bool shouldReconnect = false;
    bool shouldSwitchToWhiteListServer = false;
    std::optional<std::chrono::milliseconds> sessionDuration;
    bool isConnectionCheck = false;
    std::optional<WindowsApp> otherActiveVpnApp;
    // The status has read "connecting" for longer than a request's own time-out: the user is
    // told the attempt goes on. Only while connecting; any other status clears it.
    bool isStillConnecting = false;

    VpnState copyWith(const VpnStateChanges& changes) const;

    bool isConnected() const { return status == VpnStatus::connected; }
    bool isConnecting() const { return status == VpnStatus::connecting; }
    bool isDisconnected() const { return status == VpnStatus::disconnected; }

    QVariant errorMessageValue() const;       // the text, or null
    QVariant sessionDurationValue() const;    // milliseconds, or null
    QVariant otherActiveVpnAppValue() const;  // a WindowsApp, or null

    bool operator==(const VpnState&) const = default;
};

Q_DECLARE_METATYPE(VpnState)

/*
 * Names the connection status, derives new states from old ones and turns optional fields into
 * QVariants for the views. A state is never edited in place here: copyWith applies a set of
 * changes to a copy.
 */
#include "presentation/bloc/vpn/vpn_state.h"

QString toString(VpnStatus status) {
    switch (status) {
        case VpnStatus::disconnected:
            return QStringLiteral("VpnStatus.disconnected");
        case VpnStatus::connecting:
            return QStringLiteral("VpnStatus.connecting");
        case VpnStatus::connected:
            return QStringLiteral("VpnStatus.connected");
    }
    // Reached only by a value that matches no case; without a default label, compilers can warn
    // when a new enumerator is left out.
    return QString();
}

// An unset change keeps the old value, so an error message or other VPN app, once set, can be
// replaced here but not cleared.
VpnState VpnState::copyWith(const VpnStateChanges& changes) const {
    VpnState next = *this;
    if (changes.status) next.status = *changes.status;
    if (changes.errorMessage) next.errorMessage = changes.errorMessage;
    if (changes.isServerError) next.isServerError = *changes.isServerError;
    if (changes.isDiskFullError) next.isDiskFullError = *changes.isDiskFullError;
    if (changes.isCheckCanConnectError)
        next.isCheckCanConnectError = *changes.isCheckCanConnectError;
    if (changes.isTrafficBlocked) next.isTrafficBlocked = *changes.isTrafficBlocked;
    if (changes.isBlockLeftOver) next.isBlockLeftOver = *changes.isBlockLeftOver;
    if (changes.isTrafficLimitError) next.isTrafficLimitError = *changes.isTrafficLimitError;
    if (changes.shouldReconnect) next.shouldReconnect = *changes.shouldReconnect;
    if (changes.shouldSwitchToWhiteListServer)
        next.shouldSwitchToWhiteListServer = *changes.shouldSwitchToWhiteListServer;
    // One-shot: only the session timer's own copies carry it.
    next.sessionDuration = changes.sessionDuration;
    if (changes.isConnectionCheck) next.isConnectionCheck = *changes.isConnectionCheck;
    if (changes.otherActiveVpnApp) next.otherActiveVpnApp = changes.otherActiveVpnApp;
    // Tests the new status, not the old one: a change to connected clears the flag even if the
    // same changes set it to true.
    if (next.status != VpnStatus::connecting)
        next.isStillConnecting = false;
    else if (changes.isStillConnecting)
        next.isStillConnecting = *changes.isStillConnecting;
    return next;
}

QVariant VpnState::errorMessageValue() const {
    return errorMessage ? QVariant(*errorMessage) : QVariant();
}

// Tests presence, not value: a duration of 0 ms gives 0, an unset one an invalid QVariant.
QVariant VpnState::sessionDurationValue() const {
    return sessionDuration ? QVariant(static_cast<qint64>(sessionDuration->count())) : QVariant();
}

QVariant VpnState::otherActiveVpnAppValue() const {
    return otherActiveVpnApp ? QVariant::fromValue(*otherActiveVpnApp) : QVariant();
}

#include "moc_vpn_state.cpp"

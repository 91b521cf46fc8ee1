#pragma once

#include <QObject>

#include "presentation/bloc/exceptions/exceptions_state.h"

class ExceptionsCubit;
class VpnCubit;

// The split-tunnel screen's restart notice: while it is shown, a rule list that changes while
// the tunnel is up asks the engine to show the hint. Rules apply only from the next connect, and
// the engine clears the hint at its next status change.
class NeedReconnectHint : public QObject {
    Q_OBJECT

public:
    NeedReconnectHint(ExceptionsCubit& exceptions, VpnCubit& vpn, QObject* parent = nullptr);

    // Only the lengths of the six rule lists count: switching the outbound or reloading the
    // running applications changes no rule.
    static bool isExceptionListChanged(const ExceptionsState& previous,
                                       const ExceptionsState& current);

private:
    void onExceptionsChanged();

    ExceptionsCubit& m_exceptions;
    VpnCubit& m_vpn;
    ExceptionsState m_previous;
};

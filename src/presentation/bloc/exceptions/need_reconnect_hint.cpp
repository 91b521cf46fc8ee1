/*
 * Compares each new exceptions state with a copy of the previous one and raises the VPN cubit's
 * reconnect flag when a rule list's length differs while the tunnel is connected. The copy is
 * first taken at construction, so the first signal already has a baseline.
 */
#include "presentation/bloc/exceptions/need_reconnect_hint.h"

#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

NeedReconnectHint::NeedReconnectHint(ExceptionsCubit& exceptions, VpnCubit& vpn, QObject* parent)
    : QObject(parent), m_exceptions(exceptions), m_vpn(vpn), m_previous(exceptions.state()) {
    connect(&exceptions, &CubitBase::stateChanged, this, &NeedReconnectHint::onExceptionsChanged);
}

bool NeedReconnectHint::isExceptionListChanged(const ExceptionsState& previous,
                                               const ExceptionsState& current) {
    return previous.directDomainList.size() != current.directDomainList.size() ||
           previous.proxyDomainList.size() != current.proxyDomainList.size() ||
           previous.directServiceList.size() != current.directServiceList.size() ||
           previous.proxyServiceList.size() != current.proxyServiceList.size() ||
           previous.directAppList.size() != current.directAppList.size() ||
           previous.proxyAppList.size() != current.proxyAppList.size();
}

void NeedReconnectHint::onExceptionsChanged() {
    const ExceptionsState current = m_exceptions.state();
    const bool changed = isExceptionListChanged(m_previous, current);
    // Updated before the status test and whatever its outcome: a change made while disconnected is
    // absorbed here and cannot raise the hint at a later, unrelated signal.
    m_previous = current;
    if (changed && m_vpn.state().status == VpnStatus::connected) m_vpn.setNeedReconnect(true);
}

#include "moc_need_reconnect_hint.cpp"

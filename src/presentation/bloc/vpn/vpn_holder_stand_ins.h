#pragma once

#include "presentation/bloc/vpn/vpn_holder_ports.h"

class AppLogger;

// Serve the engine until the server list, subscription and network-notice holders exist:
// the notices are logged and the network check is the platform's.
class EngineNoticeStandIns : public VpnServerSelection, public VpnSubscriptionNotice, public VpnNetworkNotice {
public:
    explicit EngineNoticeStandIns(AppLogger& logger) : m_logger(logger) {}

    void setUnavailableServerForPopup(const ServerModel& server) override;
    void setShouldShowNoSubscriptionPopup(bool value) override;
    QCoro::Task<bool> checkHasNetworkAndShowPopup(bool showPopup) override;

private:
    AppLogger& m_logger;
};

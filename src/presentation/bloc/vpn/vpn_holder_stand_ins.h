#pragma once

#include "presentation/bloc/vpn/vpn_holder_ports.h"

class AppLogger;

// Serves the engine until the subscription holder exists: the notice is logged.
class EngineNoticeStandIns : public VpnSubscriptionNotice {
public:
    explicit EngineNoticeStandIns(AppLogger& logger) : m_logger(logger) {}

    void setShouldShowNoSubscriptionPopup(bool value) override;

private:
    AppLogger& m_logger;
};

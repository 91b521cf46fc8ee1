#include "presentation/bloc/vpn/vpn_holder_stand_ins.h"

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"

void EngineNoticeStandIns::setUnavailableServerForPopup(const ServerModel& server) {
    m_logger.debug(QStringLiteral("server not available on this account: ") + server.name);
}

void EngineNoticeStandIns::setShouldShowNoSubscriptionPopup(bool value) {
    m_logger.debug(QStringLiteral("no-subscription notice: ") + (value ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<bool> EngineNoticeStandIns::checkHasNetworkAndShowPopup(bool) {
    const bool online = co_await PlatformService::checkHasNetworkConnection();
    co_return online;
}

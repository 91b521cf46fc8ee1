/*
 * Writes each no-subscription notice to the debug log as true or false, showing nothing.
 */
#include "presentation/bloc/vpn/vpn_holder_stand_ins.h"

#include "core/utils/logger/app_logger.h"

void EngineNoticeStandIns::setShouldShowNoSubscriptionPopup(bool value) {
    m_logger.debug(QStringLiteral("no-subscription notice: ") +
                   (value ? QStringLiteral("true") : QStringLiteral("false")));
}

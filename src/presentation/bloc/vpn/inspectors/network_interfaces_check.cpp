/*
 * Runs the adapter check in a fixed order: ask whether another VPN is up, look up the application
 * behind it only if so, and remove tun interfaces last. All steps share one try block, so a
 * failure in the lookup also skips the removal, and the failure ends as a log entry.
 */
#include "presentation/bloc/vpn/inspectors/network_interfaces_check.h"

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/vpn/inspectors/ifacemon.h"
#include "presentation/bloc/vpn/inspectors/softlist.h"

QCoro::Task<> checkNetworkInterfaces(Ifacemon& ifacemon, Softlist& softlist, AppLogger& logger,
                                     std::function<void(std::optional<WindowsApp>)> onBlockingApp) {
    QString failure;
    try {
        const bool otherVpn = co_await ifacemon.haveOtherActiveVpn();
        logger.debug(QStringLiteral("v2ray_cubit _checkNetworkInterfaces haveOtherActiveVpn: ") +
                     (otherVpn ? QStringLiteral("true") : QStringLiteral("false")));
        if (otherVpn) {
            const std::optional<WindowsApp> app = co_await softlist.getVpnBlockingAppInfo();
            // The callback also runs when no application was identified, with an empty optional.
            if (onBlockingApp) onBlockingApp(app);
            logger.debug(QStringLiteral("v2ray_cubit _checkNetworkInterfaces blockingApp: ") +
                         (app ? app->toString() : QStringLiteral("null")));
        }
        co_await ifacemon.removeTunInterfaces();
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    logger.error(QStringLiteral("v2ray_cubit _checkNetworkInterfaces error: ") + failure);
}

/*
 * Opens a link in three stages: strict parsing, a check against the allowed schemes, then the
 * launcher from the service locator. Text that does not parse throws, while later failures are
 * logged and answered with false.
 */
#include "core/utils/services/link_service.h"

#include <QDesktopServices>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {

void logError(const QString& error) {
    if (auto* logger = AppLogger::current())
        logger->error(QStringLiteral("link_service openLink error ") + error);
}

}  // namespace

bool DesktopLinkLauncher::launch(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

QCoro::Task<bool> LinkService::openLink(QString url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) throw AppException(QStringLiteral("not a URI: ") + parsed.errorString());
    // Text without a scheme, such as "example", can parse as a relative address; its empty scheme
    // is refused here.
    if (!kAllowedSchemes.contains(parsed.scheme().toLower())) {
        logError(QStringLiteral("refused scheme \"%1\"").arg(parsed.scheme()));
        co_return false;
    }
    bool opened = false;
    try {
        // The locator lookup is inside the try as well, so an exception from it also ends as
        // false.
        opened = sl.get<LinkLauncher>().launch(parsed);
    } catch (...) {
        logError(describeCurrentException());
        co_return false;
    }
    if (!opened) logError(QStringLiteral("the system could not open the link"));
    co_return opened;
}

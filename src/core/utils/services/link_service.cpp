#include "core/utils/services/link_service.h"

#include <QDesktopServices>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {

std::function<bool(const QUrl&)> g_launcher;

void logError(const QString& error) {
    if (auto* logger = AppLogger::current())
        logger->error(QStringLiteral("link_service openLink error ") + error);
}

}  // namespace

void LinkService::setLauncher(std::function<bool(const QUrl&)> launcher) {
    g_launcher = std::move(launcher);
}

QCoro::Task<bool> LinkService::openLink(QString url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) throw AppException(QStringLiteral("not a URI: ") + parsed.errorString());
    if (!kAllowedSchemes.contains(parsed.scheme().toLower())) {
        logError(QStringLiteral("refused scheme \"%1\"").arg(parsed.scheme()));
        co_return false;
    }
    bool opened = false;
    try {
        opened = g_launcher ? g_launcher(parsed) : QDesktopServices::openUrl(parsed);
    } catch (...) {
        logError(describeCurrentException());
        co_return false;
    }
    if (!opened) logError(QStringLiteral("the system could not open the link"));
    co_return opened;
}

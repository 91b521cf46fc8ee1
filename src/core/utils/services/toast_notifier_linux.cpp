/*
 * Supplies a ToastNotifier that writes toasts to the log and passes them on through the
 * toastRequested signal. createForPlatform gives the caller ownership of the instance, and show
 * does not depend on initialize having run. Without a current logger the log line is skipped, but
 * the signal is still emitted.
 */
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/notification_service.h"

namespace {

// No toast facility here: the toast is logged and handed to whoever shows it.
class LoggingToastNotifier : public ToastNotifier {
public:
    void initialize(const AppInfo& info) override {
        if (auto* logger = AppLogger::current())
            logger->debug(QStringLiteral("notification_service toasts of ") + info.appName +
                          QStringLiteral(": not available on this platform, logged instead"));
    }
    void show(const Toast& toast) override {
        if (auto* logger = AppLogger::current())
            logger->info(QStringLiteral("notification_service toast: ") + toast.title +
                         QStringLiteral(" - ") + toast.body);
        Q_EMIT toastRequested(toast);
    }
};

}  // namespace

std::unique_ptr<ToastNotifier> ToastNotifier::createForPlatform() {
    return std::make_unique<LoggingToastNotifier>();
}

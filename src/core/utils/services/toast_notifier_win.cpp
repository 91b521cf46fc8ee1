#include <windows.h>
#include <shobjidl.h>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/notification_service.h"

namespace {

// Toasts of the app are attributed to its application user model id; the app's notification
// icon shows them (Windows presents its balloon messages as toasts).
class WindowsToastNotifier : public ToastNotifier {
public:
    void initialize(const AppInfo& info) override {
        const HRESULT result = SetCurrentProcessExplicitAppUserModelID(
            reinterpret_cast<PCWSTR>(info.appUserModelId.utf16()));
        if (FAILED(result)) {
            if (auto* logger = AppLogger::current())
                logger->error(QStringLiteral("notification_service initialize error: %1")
                                  .arg(quint32(result), 8, 16, QLatin1Char('0')));
        }
    }
    void show(const Toast& toast) override { Q_EMIT toastRequested(toast); }
};

}  // namespace

std::unique_ptr<ToastNotifier> ToastNotifier::createForPlatform() {
    return std::make_unique<WindowsToastNotifier>();
}

#include "core/utils/services/notification_service.h"

#include <QFile>
#include <QSaveFile>

#include "core/utils/errors.h"
#include "core/utils/services/platform_service.h"

namespace {
ToastNotifier* g_notifier = nullptr;
ToastNotifier* g_initialized = nullptr;
QString g_iconAsset;
}  // namespace

void NotificationService::setIconAsset(const QString& path) {
    g_iconAsset = path;
}

void NotificationService::setNotifier(ToastNotifier* notifier) {
    g_notifier = notifier;
    g_initialized = nullptr;
}

ToastNotifier& NotificationService::notifier() {
    return g_notifier ? *g_notifier : ToastNotifier::platform();
}

QCoro::Task<> NotificationService::initializeNotifications() {
    ToastNotifier& target = notifier();
    if (g_initialized == &target) co_return;
    target.initialize({kAppName, kAppUserModelId, kToastActivatorId});
    g_initialized = &target;
}

QCoro::Task<> NotificationService::showNotification(QString body, QString title) {
    const QString iconPath = PlatformService::fileSavingPath(QStringLiteral("app_icon.png"));
    QFile asset(g_iconAsset.isEmpty() ? kIconAsset : g_iconAsset);
    if (!asset.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("notification_service: the app icon asset is missing"));
    QSaveFile file(iconPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(asset.readAll()) < 0 || !file.commit())
        throw AppException(QStringLiteral("notification_service: cannot write ") + iconPath);
    notifier().show({1, title, body, iconPath, QStringLiteral("App icon")});
    co_return;
}

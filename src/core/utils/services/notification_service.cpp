/*
 * Passes the app's identity and its toasts to the locator's ToastNotifier; the bundled icon is
 * first copied to a file on disk, because a toast names its image by path.
 */
#include "core/utils/services/notification_service.h"

#include <QFile>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/services/platform_service.h"

QCoro::Task<> NotificationService::initializeNotifications() {
    sl.get<ToastNotifier>().initializeOnce({kAppName, kAppUserModelId, kToastActivatorId});
    co_return;
}

QCoro::Task<> NotificationService::showNotification(QString body, QString title) {
    const QString iconPath = PlatformService::fileSavingPath(QStringLiteral("app_icon.png"));
    QFile asset(kIconAsset);
    // A missing asset or a failed write throws before show is reached, so no toast is raised then.
    if (!asset.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("notification_service: the app icon asset is missing"));
    QString error;
    if (!writeFileAtomically(iconPath, asset.readAll(), {}, &error))
        throw AppException(QStringLiteral("notification_service: ") + error);
    sl.get<ToastNotifier>().show({1, title, body, iconPath, QStringLiteral("App icon")});
    co_return;
}

#include "moc_notification_service.cpp"

/*
 * Answers permission questions in two layers: the static service methods ask the facility held by
 * the locator and reduce its optional word to a bool, while the desktop facility answers "granted"
 * at once without asking the system.
 */
#include "core/utils/services/permissions_service.h"

#include <QUrl>

#include "core/config/di/service_locator.h"
#include "core/utils/services/link_service.h"

QCoro::Task<std::optional<QString>> DesktopPermissionFacility::cameraPermission() {
    co_return QStringLiteral("granted");
}

QCoro::Task<std::optional<QString>> DesktopPermissionFacility::cameraPermissionStatus() {
    co_return QStringLiteral("granted");
}

QCoro::Task<bool> DesktopPermissionFacility::openAppSettings() {
#ifdef Q_OS_WIN
    // Not through LinkService: its allow-list is for addresses from outside, this one is fixed.
    co_return sl.get<LinkLauncher>().launch(QUrl(QStringLiteral("ms-settings:privacy-webcam")));
#else
    co_return false;
#endif
}

QCoro::Task<bool> PermissionsService::checkIsNotificationsAllowed() {
    co_return true;
}

QCoro::Task<bool> PermissionsService::requestPermission() {
    const std::optional<QString> answer = co_await sl.get<PermissionFacility>().cameraPermission();
    // The optional is tested before it is dereferenced, so a missing answer gives false, as does a
    // word other than "granted", such as "denied".
    co_return answer&&* answer == u"granted";
}

QCoro::Task<bool> PermissionsService::isCameraPermissionGranted() {
    const std::optional<QString> status =
        co_await sl.get<PermissionFacility>().cameraPermissionStatus();
    co_return status&&* status == u"granted";
}

QCoro::Task<bool> PermissionsService::openAppSettings() {
    co_return co_await sl.get<PermissionFacility>().openAppSettings();
}

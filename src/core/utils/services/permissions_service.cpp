#include "core/utils/services/permissions_service.h"

#include "core/config/di/service_locator.h"

QCoro::Task<std::optional<QString>> DesktopPermissionFacility::cameraPermission() {
    co_return QStringLiteral("granted");
}

QCoro::Task<bool> PermissionsService::checkIsNotificationsAllowed() {
    co_return true;
}

QCoro::Task<bool> PermissionsService::requestPermission() {
    const std::optional<QString> answer = co_await sl.get<PermissionFacility>().cameraPermission();
    co_return answer&&* answer == u"granted";
}

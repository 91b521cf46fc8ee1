#include "core/utils/services/permissions_service.h"

namespace {
std::function<QCoro::Task<std::optional<QString>>()> g_cameraFacility;
}

void PermissionsService::setCameraPermissionFacility(
    std::function<QCoro::Task<std::optional<QString>>()> facility) {
    g_cameraFacility = std::move(facility);
}

QCoro::Task<bool> PermissionsService::checkIsNotificationsAllowed() {
    co_return true;
}

QCoro::Task<bool> PermissionsService::requestPermission() {
    std::optional<QString> answer = QStringLiteral("granted");
    if (g_cameraFacility) answer = co_await g_cameraFacility();
    co_return answer&&* answer == u"granted";
}

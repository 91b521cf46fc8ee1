#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// The system's permission prompts: the answer for the camera ("granted", "denied", ...), none
// when it gives none.
class PermissionFacility {
public:
    virtual ~PermissionFacility() = default;
    virtual QCoro::Task<std::optional<QString>> cameraPermission() = 0;
};

// Desktop Qt 6.4 has no such prompt: a desktop app may use the camera.
class DesktopPermissionFacility : public PermissionFacility {
public:
    QCoro::Task<std::optional<QString>> cameraPermission() override;
};

// Permissions the app asks for, through the locator's facility.
class PermissionsService {
public:
    // Desktop notifications need no permission.
    static QCoro::Task<bool> checkIsNotificationsAllowed();
    // The camera (QR scanner): true only when the answer is "granted"; no answer is a denial.
    static QCoro::Task<bool> requestPermission();
};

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
    // The camera permission's current status in the same words, read without a prompt.
    virtual QCoro::Task<std::optional<QString>> cameraPermissionStatus() = 0;
    // Opens the system's settings page where the user grants the app its permissions; false
    // where the system has no such page.
    virtual QCoro::Task<bool> openAppSettings() { co_return false; }
};

// Desktop Qt 6.4 has no such prompt: a desktop app may use the camera.
class DesktopPermissionFacility : public PermissionFacility {
public:
    QCoro::Task<std::optional<QString>> cameraPermission() override;
    QCoro::Task<std::optional<QString>> cameraPermissionStatus() override;
    // Windows: the camera privacy page; elsewhere there is none.
    QCoro::Task<bool> openAppSettings() override;
};

// Permissions the app asks for, through the locator's facility.
class PermissionsService {
public:
    // Desktop notifications need no permission.
    static QCoro::Task<bool> checkIsNotificationsAllowed();
    // The camera (QR scanner): true only when the answer is "granted"; no answer is a denial.
    static QCoro::Task<bool> requestPermission();
    // The camera's status as it stands, without asking: true only when "granted".
    static QCoro::Task<bool> isCameraPermissionGranted();
    // The facility's settings page for the app; false when none opened.
    static QCoro::Task<bool> openAppSettings();
};

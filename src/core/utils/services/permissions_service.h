#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// Permissions the app asks for.
class PermissionsService {
public:
    // Desktop notifications need no permission.
    static QCoro::Task<bool> checkIsNotificationsAllowed();
    // The camera (QR scanner): true only when the answer is "granted"; no answer is a denial.
    static QCoro::Task<bool> requestPermission();

    // The permission facility: the answer for the camera ("granted", "denied", ...), none when
    // it gives none. Desktop Qt 6.4 has no such prompt, so by default a desktop app is granted.
    static void setCameraPermissionFacility(
        std::function<QCoro::Task<std::optional<QString>>()> facility);
};

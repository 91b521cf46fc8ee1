#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QVariantMap>
#include <optional>

#include "presentation/bloc/vpn/inspectors/windows_app.h"

namespace engine {
class BinaryMessenger;
}

// The application inspector, over the channel "softlist".
class Softlist {
public:
    static constexpr const char* kChannel = "softlist";

    // `messenger` may be null (no plug-ins): every call then fails.
    explicit Softlist(engine::BinaryMessenger* messenger) : m_messenger(messenger) {}

    // The running VPN client that conflicts with the tunnel, or none. Throws
    // InspectorCallError "Ошибка при поиске блокирующего приложения: ..." on any failure.
    QCoro::Task<std::optional<WindowsApp>> getVpnBlockingAppInfo();
    // The running applications, one text-keyed map each ("app_identifier", "name", "icon");
    // no answer gives an empty list. Failures reach the caller.
    QCoro::Task<QList<QVariantMap>> getPlatformApps();
    // The executable the user picked, or none when the picker was cancelled. Failures reach
    // the caller.
    QCoro::Task<std::optional<QVariantMap>> getPickedFileData();

private:
    engine::BinaryMessenger* m_messenger;
};

#pragma once

#include <qcoro/qcorotask.h>

namespace engine {
class BinaryMessenger;
}

// The network-adapter inspector, over the channel "ifacewatch".
class Ifacemon {
public:
    static constexpr const char* kChannel = "ifacewatch";

    // `messenger` may be null (no plug-ins): every call then fails.
    explicit Ifacemon(engine::BinaryMessenger* messenger) : m_messenger(messenger) {}

    // Whether another VPN adapter is up; no answer counts as no. Throws InspectorCallError
    // "Ошибка при проверке VPN: ..." when the call fails.
    QCoro::Task<bool> haveOtherActiveVpn();
    // Removes leftover tun adapters. Throws InspectorCallError "Error removing tun
    // interfaces: ..." when the call fails.
    QCoro::Task<> removeTunInterfaces();

private:
    engine::BinaryMessenger* m_messenger;
};

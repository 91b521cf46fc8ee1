/*
 * Asks the native side over one method channel whether another VPN is up, and tells it to remove
 * tun interfaces. Both calls keep the text of any failure inside the handler and throw it
 * afterwards as an InspectorCallError with a prefix of their own, so callers meet a single
 * exception type.
 */
#include "presentation/bloc/vpn/inspectors/ifacemon.h"

#include "core/utils/errors.h"
#include "presentation/bloc/vpn/inspectors/inspector_channel.h"

QCoro::Task<bool> Ifacemon::haveOtherActiveVpn() {
    QString failure;
    try {
        std::string channel = kChannel;
        std::string method = "isVpnActive";
        const engine::EncodableValue reply =
            co_await invokeInspectorMethod(m_messenger, channel, method);
        if (reply.IsNull()) co_return false;
        const bool* active = std::get_if<bool>(&reply);
        // The TypeError thrown here lands in the catch below, so the caller sees it only as text
        // inside an InspectorCallError.
        if (!active)
            throw TypeError(QStringLiteral("isVpnActive answered %1, not a bool")
                                .arg(inspectorValueKind(reply)));
        const bool answer = *active;
        co_return answer;
    } catch (...) {
        failure = describeCurrentException();
    }
    throw InspectorCallError(QStringLiteral("Ошибка при проверке VPN: ") + failure);
}

QCoro::Task<> Ifacemon::removeTunInterfaces() {
    QString failure;
    try {
        // Nothing to read from the reply.
        std::string channel = kChannel;
        std::string method = "removeTunInterfaces";
        co_await invokeInspectorMethod(m_messenger, channel, method);
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    throw InspectorCallError(QStringLiteral("Error removing tun interfaces: ") + failure);
}

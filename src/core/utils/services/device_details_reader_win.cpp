/*
 * Reads the machine id, then the computer name, through the machineidentity helpers and answers
 * both in one map. An empty result from either throws with the helper's error number, so a caller
 * gets both entries or an exception. Later calls are answered from the cached map.
 */
#include <optional>

#include "core/utils/errors.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/win/machine_identity_win.h"

namespace {

class WindowsDeviceDetailsReader : public DeviceDetailsReader {
public:
    QCoro::Task<QVariantMap> deviceDetails() override {
        // A copy: g++ 12 moves from the operand of co_return, even from a member.
        if (m_cached) {
            const QVariantMap cached = *m_cached;
            co_return cached;
        }
        unsigned long error = 0;
        const std::wstring id = machineidentity::readMachineId(&error);
        if (id.empty())
            throw AppException(QStringLiteral("cannot read the machine id (%1)").arg(error));
        const std::wstring name = machineidentity::readComputerName(&error);
        if (name.empty())
            throw AppException(QStringLiteral("cannot read the computer name (%1)").arg(error));
        // Reached only when both reads gave text: a failed attempt caches nothing, and the next
        // call reads the system again.
        m_cached = QVariantMap{{QStringLiteral("id"), QString::fromStdWString(id)},
                               {QStringLiteral("name"), QString::fromStdWString(name)}};
        const QVariantMap details = *m_cached;
        co_return details;
    }

private:
    std::optional<QVariantMap> m_cached;
};

}  // namespace

std::unique_ptr<DeviceDetailsReader> DeviceDetailsReader::platform() {
    return std::make_unique<WindowsDeviceDetailsReader>();
}

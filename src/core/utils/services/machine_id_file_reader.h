#pragma once

#include <optional>

#include "core/utils/services/device_info_service.h"

// Device details from a machine-id file (systemd's /etc/machine-id) and the host name: the
// stand-in for the Windows machine identifier on Linux.
class MachineIdFileReader : public DeviceDetailsReader {
public:
    MachineIdFileReader(QStringList machineIdPaths, QString hostName);
    QCoro::Task<QVariantMap> deviceDetails() override;

private:
    QStringList m_paths;
    QString m_hostName;
    std::optional<QVariantMap> m_cached;
};

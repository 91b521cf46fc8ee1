/*
 * Builds the Linux reader from two candidate machine-id paths and the host name taken from Qt.
 */
#include <QSysInfo>

#include "core/utils/services/machine_id_file_reader.h"

std::unique_ptr<DeviceDetailsReader> DeviceDetailsReader::platform() {
    return std::make_unique<MachineIdFileReader>(
        QStringList{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")},
        QSysInfo::machineHostName());
}

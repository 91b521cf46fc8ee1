/*
 * Tries the configured paths in order, takes the first file that opens and holds more than
 * whitespace, and keeps the resulting id and name map so that later calls touch no file.
 */
#include "core/utils/services/machine_id_file_reader.h"

#include <QFile>

#include "core/utils/errors.h"

MachineIdFileReader::MachineIdFileReader(QStringList machineIdPaths, QString hostName)
    : m_paths(std::move(machineIdPaths)), m_hostName(std::move(hostName)) {}

QCoro::Task<QVariantMap> MachineIdFileReader::deviceDetails() {
    // A copy: g++ 12 moves from the operand of co_return, even from a member.
    if (m_cached) {
        const QVariantMap cached = *m_cached;
        co_return cached;
    }
    for (const QString& path : m_paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString id = QString::fromLatin1(file.readAll()).trimmed();
        if (id.isEmpty()) continue;
        m_cached = QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), m_hostName}};
        const QVariantMap details = *m_cached;
        co_return details;
    }
    // Nothing is cached on this way out, so the next call tries the paths again.
    throw AppException(QStringLiteral("no machine id in ") + m_paths.join(QStringLiteral(", ")));
}

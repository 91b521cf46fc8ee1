#include <QFile>

#include "core/utils/process/process_inspector.h"

QString SystemProcessInspector::executablePath(qint64 pid) const {
    if (pid <= 0) return QString();
    // The kernel's link to the running program; unreadable for other users' processes.
    // A program file replaced since its start reads as "<path> (deleted)" and matches nothing.
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

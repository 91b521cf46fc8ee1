/*
 * Looks up a process's program path, given with forward slashes.
 */
#include <QDir>

#include "core/utils/process/process_inspector.h"
#include "core/utils/process/win/process_image_win.h"

QString SystemProcessInspector::executablePath(qint64 pid) const {
    // The cast keeps 32 bits: 0x100000004 would otherwise ask about process 4.
    if (pid <= 0 || pid > 0xFFFFFFFFll) return QString();
    const std::wstring path = processimage::imagePath(static_cast<unsigned long>(pid));
    return QDir::fromNativeSeparators(QString::fromStdWString(path));
}

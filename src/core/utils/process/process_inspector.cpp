#include "core/utils/process/process_inspector.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Symbolic links resolved where the file exists, so two spellings of one file compare equal.
QString comparablePath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

}  // namespace

bool ProcessInspector::runsProgram(qint64 pid, const QString& expectedPath) const {
    if (pid <= 0 || expectedPath.isEmpty()) return false;
    const QString actual = executablePath(pid);
    if (actual.isEmpty()) return false;
#ifdef Q_OS_WIN
    // Windows paths are not case-sensitive.
    return comparablePath(actual).compare(comparablePath(expectedPath), Qt::CaseInsensitive) == 0;
#else
    return comparablePath(actual) == comparablePath(expectedPath);
#endif
}

std::unique_ptr<ProcessInspector> ProcessInspector::createForPlatform() {
    return std::make_unique<SystemProcessInspector>();
}

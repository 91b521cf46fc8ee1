#pragma once

#include <QTemporaryDir>

#include "seam_guard.h"

// Points "the executable's folder" at a fresh temporary folder for the scope of a test.
class TempAppDir {
public:
    TempAppDir() { m_seams.appDirectory(dir.path()); }
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;

private:
    testsupport::SeamGuard m_seams;
};

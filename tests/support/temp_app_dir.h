#pragma once

#include <QTemporaryDir>

#include "core/utils/services/platform_service.h"

// Points "the executable's folder" at a fresh temporary folder for the scope of a test.
class TempAppDir {
public:
    TempAppDir() { PlatformService::setAppDirectoryForTesting(dir.path()); }
    ~TempAppDir() { PlatformService::setAppDirectoryForTesting(QString()); }
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Operations shared by screens and state holders. Files beside the executable are always
// addressed through getAppDirectory/getFileSavingPath.
class PlatformService {
public:
    // The folder of the running executable.
    static QCoro::Task<QString> getAppDirectory();
    static QString appDirectory();
    // `name` inside the executable's folder.
    static QCoro::Task<QString> getFileSavingPath(const QString& name);
    static QString fileSavingPath(const QString& name);

    // Tests point the executable's folder at a temporary one.
    static void setAppDirectoryForTesting(const QString& path);
};

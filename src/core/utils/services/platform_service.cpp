#include "core/utils/services/platform_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_appDirectoryOverride;
}

QString PlatformService::appDirectory() {
    if (!g_appDirectoryOverride.isEmpty()) return g_appDirectoryOverride;
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
}

QCoro::Task<QString> PlatformService::getAppDirectory() { co_return appDirectory(); }

QString PlatformService::fileSavingPath(const QString& name) {
    return QDir(appDirectory()).filePath(name);
}

QCoro::Task<QString> PlatformService::getFileSavingPath(const QString& name) {
    co_return fileSavingPath(name);
}

void PlatformService::setAppDirectoryForTesting(const QString& path) { g_appDirectoryOverride = path; }

#pragma once

#include <QFile>
#include <QString>

#include "presentation/bloc/vpn/corebridge/utils/xray_path.h"

namespace testsupport {

// Puts a copy of the stand-in core `built` where the app looks for its core in `appDir` (the
// executable's folder), runnable by its owner. Answers the copy's path, empty when the copy
// failed.
inline QString installStandInCore(const QString& built, const QString& appDir) {
    const QString core = xrayExecutablePath(appDir);
    if (!QFile::copy(built, core)) return QString();
    QFile::setPermissions(core,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return core;
}

}  // namespace testsupport

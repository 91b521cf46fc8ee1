#include "presentation/bloc/vpn/corebridge/utils/xray_path.h"

#include <QDir>

#include "core/utils/services/platform_service.h"

QCoro::Task<QString> getXRayPath() {
    co_return co_await PlatformService::getAppDirectory();
}

QString xrayExecutablePath(const QString& folder) {
#ifdef Q_OS_WIN
    return QDir(folder).filePath(QStringLiteral("xray.exe"));
#else
    return QDir(folder).filePath(QStringLiteral("xray"));
#endif
}

std::optional<qint64> parsePidText(const QByteArray& text) {
    const QByteArray digits = text.trimmed();
    // Process ids are reused: a sign, a hex form or trailing words must not slip through as
    // some other number.
    if (digits.isEmpty() || digits.size() > 10) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    const qint64 pid = digits.toLongLong();
    if (pid <= 0 || pid > 0xFFFFFFFFll) return std::nullopt;
    return pid;
}

#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

class AppLogger;

// A server's flag from the bundled assets: the address's last path segment names the flag;
// the result is its SVG as base64 text, or "" when there is none. A flag is read once: every
// server showing it shares that one text.
class IconLoaderService {
public:
    explicit IconLoaderService(AppLogger& logger,
                               QString assetFolder = QStringLiteral(":/assets/flags/"));

    QCoro::Task<QString> loadIcon(QString url);

    // File names a flag may have: letters, digits, "_" and "-", with one extension. Anything else
    // (an encoded "..", a second dot, a blank) never reaches the file system.
    static bool isSafeFlagName(const QString& name);

private:
    AppLogger& m_logger;
    QString m_assetFolder;
    // At most one entry per bundled flag.
    QHash<QString, QString> m_loaded;
};

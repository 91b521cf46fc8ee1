/*
 * Turns a flag's address into base64 text of the bundled file. loadIcon() cuts the file name out
 * of the address, checks it, then looks in the cache before opening the asset. Each rejected
 * address leaves the name empty, and one shared exit then logs and answers an empty string.
 */
#include "core/utils/services/icon_loader_service.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "core/utils/logger/app_logger.h"

IconLoaderService::IconLoaderService(AppLogger& logger, QString assetFolder)
    : m_logger(logger), m_assetFolder(std::move(assetFolder)) {}

bool IconLoaderService::isSafeFlagName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+\\.[A-Za-z0-9]+$"));
    return pattern.match(name).hasMatch();
}

QCoro::Task<QString> IconLoaderService::loadIcon(QString url) {
    QString name;
    const QUrl parsed(url, QUrl::StrictMode);
    // The raw segment: decoding could turn "%2E%2E%2F" into a path.
    const QString segment = parsed.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    if (!parsed.isValid())
        m_logger.error(QStringLiteral("icon_loader_service _extractFlagNameFromUrl error: ") +
                       parsed.errorString());
    else if (segment.isEmpty())
        m_logger.error(
            QStringLiteral("icon_loader_service _extractFlagNameFromUrl error: no path segment"));
    else if (!isSafeFlagName(segment))
        m_logger.error(
            QStringLiteral("icon_loader_service _extractFlagNameFromUrl error: unsafe name \"%1\"")
                .arg(segment));
    else
        name = segment;

    // An empty name is never inserted, so a rejected address always misses here and ends in the
    // failure branch below.
    if (const auto loaded = m_loaded.constFind(name); loaded != m_loaded.constEnd())
        co_return *loaded;
    // The two parts are joined as they are, so the folder has to end with a slash:
    // ":/assets/flags/" and "de.svg".
    QFile asset(m_assetFolder + name);
    if (name.isEmpty() || !asset.open(QIODevice::ReadOnly)) {
        m_logger.error(
            QStringLiteral("icon_loader_service _loadSvgFromAssets error: cannot load ") +
            m_assetFolder + name);
        co_return QString();
    }
    const QString icon = QString::fromLatin1(asset.readAll().toBase64());
    // Only successful reads are kept; a missing flag is looked up again, and logged again, on the
    // next call.
    m_loaded.insert(name, icon);
    co_return icon;
}

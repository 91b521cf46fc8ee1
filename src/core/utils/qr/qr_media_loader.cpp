/*
 * Loads the QR media library at run time and obtains its interface through one exported entry
 * function. library() looks beside the app library and remembers the outcome, while loadFrom does
 * the work for a given folder and reports why it failed.
 */
#include "core/utils/qr/qr_media_loader.h"

#include <QDir>
#include <QLibrary>

#include "core/utils/logger/app_logger.h"

namespace qr_media {

namespace {

QString libraryFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("qr_media.dll");
#else
    return QStringLiteral("libqr_media.so");
#endif
}

}  // namespace

// `error` must not be null: every failure writes through it, and success leaves it untouched.
Library* loadFrom(const QString& folder, QString* error) {
    const QString path = QDir(folder).filePath(libraryFileName());
    QLibrary file(path);
    if (!file.load()) {
        *error = QStringLiteral("could not load %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    // The library stays loaded: QLibrary does not unload on destruction.
    const auto entry = reinterpret_cast<VoveQrMediaEntry>(file.resolve(VOVE_QR_MEDIA_ENTRY));
    if (!entry) {
        *error = QStringLiteral("%1 has no %2").arg(path, QLatin1String(VOVE_QR_MEDIA_ENTRY));
        return nullptr;
    }
    // The entry function gets the version this side was built with; null is taken as a refusal.
    Library* library = entry(kInterfaceVersion);
    if (!library)
        *error = QStringLiteral("%1 speaks another interface than version %2")
                     .arg(path)
                     .arg(kInterfaceVersion);
    return library;
}

Library* library() {
    // The initializer runs once, even with several threads calling, and a null result is kept too,
    // so a failed load is not tried again.
    static Library* const loaded = [] {
        QString error;
        Library* library = loadFrom(appLibraryFolder(), &error);
        if (!library) {
            const QString line = QStringLiteral("qr_media: ") + error;
            if (AppLogger* logger = AppLogger::current())
                logger->error(line);
            else
                qWarning().noquote() << line;
        }
        return library;
    }();
    return loaded;
}

}  // namespace qr_media

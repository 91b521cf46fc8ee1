#include "core/config/theme/app_fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>

QStringList AppFonts::registerAll() {
    static const QStringList families = [] {
        QStringList found;
        QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            // A font stored as it is in the library's resources is handed over where it lies;
            // registering it by its path would copy the whole file into memory, and once more
            // for each face drawn.
            const QResource resource(path);
            const QByteArray data =
                resource.compressionAlgorithm() == QResource::NoCompression
                    ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                              qsizetype(resource.size()))
                    : resource.uncompressedData();
            const int id = QFontDatabase::addApplicationFontFromData(data);
            if (id < 0) {
                qWarning("The font %s could not be registered", qPrintable(path));
                continue;
            }
            for (const QString& family : QFontDatabase::applicationFontFamilies(id))
                if (!found.contains(family)) found.append(family);
        }
        found.sort();
        return found;
    }();
    return families;
}

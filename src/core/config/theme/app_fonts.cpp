#include "core/config/theme/app_fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

QStringList AppFonts::registerAll() {
    static const QStringList families = [] {
        QStringList found;
        QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const int id = QFontDatabase::addApplicationFont(path);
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

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

namespace {

// Every asset path written out in a string literal of the app's sources ("assets/...",
// ":/assets/...", "qrc:/assets/...", "image://tinted/assets/..."), with the file that names it.
QMultiMap<QString, QString> assetPathsNamedInSources() {
    static const QRegularExpression literal(
        QStringLiteral(R"(["']([^"'\n]*?)(assets/[A-Za-z0-9_./-]+\.(?:svg|png|ico))(?=[?"']))"));
    QMultiMap<QString, QString> named;
    const QString sourceRoot = QStringLiteral(VOVE_SOURCE_DIR "/src");
    QDirIterator it(sourceRoot,
                    {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << file.toStdString();
            continue;
        }
        const QString text = QString::fromUtf8(source.readAll());
        for (auto match = literal.globalMatch(text); match.hasNext();)
            named.insert(match.next().captured(2), file.mid(sourceRoot.size() + 1));
    }
    return named;
}

// Every file a view or a service loads by name is bundled: a typo or a missing drawing shows
// up here instead of as an empty spot on screen.
TEST(AssetNamesTest, EveryAssetNamedInTheSourcesIsBundled) {
    const QMultiMap<QString, QString> named = assetPathsNamedInSources();
    // The scan itself must see the sources: the route table alone names four icons.
    ASSERT_GE(named.uniqueKeys().size(), 4);
    for (const QString& path : named.uniqueKeys()) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + path))
            << "named in " << named.values(path).join(QStringLiteral(", ")).toStdString();
    }
}

// Every bundled drawing parses and draws something at the size it is shown. Icons are tinted by
// painting their alpha, so they must be 24 x 24 and draw no opaque background of their own.
TEST(AssetNamesTest, EveryBundledDrawingRendersAndIconsKeepTheirShape) {
    int icons = 0;
    int pictures = 0;
    for (const QString& folder :
         {QStringLiteral(":/assets/icons"), QStringLiteral(":/assets/images/svg")}) {
        const bool isIconFolder = folder.endsWith(QLatin1String("icons"));
        QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            QSvgRenderer renderer(path);
            ASSERT_TRUE(renderer.isValid());
            const QSize size = isIconFolder ? QSize(24, 24) : renderer.defaultSize();
            if (isIconFolder) {
                EXPECT_EQ(renderer.defaultSize(), QSize(24, 24));
                ++icons;
            } else {
                ++pictures;
            }
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            int visible = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() > 128) ++visible;
            EXPECT_GT(visible, 0);
            if (isIconFolder) {
                // Lines and marks, not a filled square that a tint would turn into a blob.
                EXPECT_LT(visible, image.width() * image.height() * 3 / 4);
            }
        }
    }
    EXPECT_GT(icons, 0);
    EXPECT_GT(pictures, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QVector>
#include <cmath>

#include "app_sources.h"
#include "contrast.h"

namespace {

// Every asset path written out in a string literal of the app's sources ("assets/...",
// ":/assets/...", "qrc:/assets/...", "image://tinted/assets/..."), with the file that names it.
QMultiMap<QString, QString> assetPathsNamedInSources() {
    static const QRegularExpression literal(
        QStringLiteral(R"(["']([^"'\n]*?)(assets/[A-Za-z0-9_./-]+\.(?:svg|png|ico))(?=[?"']))"));
    QMultiMap<QString, QString> named;
    const auto files = testsupport::appSources(
        {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    for (const auto& [path, text] : files)
        for (auto match = literal.globalMatch(text); match.hasNext();)
            named.insert(match.next().captured(2), path);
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

using testsupport::contrast;

// The share of a picture's opaque area that a viewer cannot make out on `background`: pixels
// that neither stand out from the page themselves nor lie inside an outline that does (a white
// shape with a dark edge holds on a white page; a white shape without one vanishes).
double vanishingShare(const QString& path, QColor background) {
    QSvgRenderer renderer(path);
    // Small pictures are drawn larger, so that their antialiased rims weigh little.
    const QSize natural = renderer.defaultSize();
    const double scale = qMax(1.0, 192.0 / qMin(natural.width(), natural.height()));
    const QSize size(qRound(natural.width() * scale), qRound(natural.height() * scale));
    QImage alone(size, QImage::Format_ARGB32);
    alone.fill(Qt::transparent);
    {
        QPainter painter(&alone);
        renderer.render(&painter);
    }
    QImage shown(size, QImage::Format_RGB32);
    shown.fill(background);
    {
        QPainter painter(&shown);
        painter.drawImage(0, 0, alone);
    }
    const int w = size.width();
    const int h = size.height();
    const QRgb page = background.rgb();
    // Flood the page from the border through every pixel that does not stand out from it.
    QVector<char> reached(qsizetype(w) * h, 0);
    QVector<QPoint> todo;
    const auto standsOut = [&](int x, int y) { return contrast(shown.pixel(x, y), page) >= 1.4; };
    const auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        char& seen = reached[qsizetype(y) * w + x];
        if (seen || standsOut(x, y)) return;
        seen = 1;
        todo.append(QPoint(x, y));
    };
    for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        push(p.x() + 1, p.y());
        push(p.x() - 1, p.y());
        push(p.x(), p.y() + 1);
        push(p.x(), p.y() - 1);
    }
    int opaque = 0;
    int lost = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (qAlpha(alone.pixel(x, y)) < 200) continue;
            ++opaque;
            if (reached[qsizetype(y) * w + x]) ++lost;
        }
    return opaque == 0 ? 1.0 : double(lost) / opaque;
}

// Pictures drawn in their own colours stand on the dark page and on the light page alike:
// none of their parts melts into either.
TEST(AssetNamesTest, PicturesInTheirOwnColoursHoldOnBothPages) {
    const QColor pages[] = {QColor(0x1E2025), QColor(0xFDFDFD)};
    const char* pictures[] = {"girl_key", "gift_first",       "gift_second",
                              "copter",   "services_polygon", "sites_polygon"};
    for (const char* name : pictures) {
        const QString path = QStringLiteral(":/assets/images/svg/%1.svg").arg(QLatin1String(name));
        for (const QColor& page : pages) {
            SCOPED_TRACE(std::string(name) + " on " + page.name().toStdString());
            EXPECT_LT(vanishingShare(path, page), 0.01);
        }
    }
}

}  // namespace

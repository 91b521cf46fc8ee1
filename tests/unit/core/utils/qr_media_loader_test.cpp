/*
 * Checks the QR library that is loaded at run time: what its first use brings into the process,
 * whether a text survives encoding and decoding, and what a failed load reports. The test draws
 * the encoded modules itself, so encode() and decode() meet only through a picture. The check that
 * nothing is loaded yet holds only if no earlier code in the same process has called library().
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "core/utils/qr/qr_media_loader.h"

namespace {

// A picture of the modules: 8 px each, a 4-module light margin.
QImage drawCode(const QVector<bool>& modules, int side) {
    // For a side of 21 the margin is 32 px and the picture 21 * 8 + 2 * 32 = 232 px wide and high.
    const int module = 8, margin = 4 * module;
    QImage image(side * module + 2 * margin, side * module + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            if (modules[qsizetype(row) * side + column])
                painter.fillRect(margin + column * module, margin + row * module, module, module,
                                 Qt::black);
    return image;
}

#ifndef Q_OS_WIN
// A loaded shared library shows up by its file path in the process's memory map.
bool processMaps(const QString& needle) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(needle);
}
#endif

}  // namespace

TEST(QrMediaLoaderTest, TheMediaLibrariesComeOnlyWithTheFirstUseAndTheyDrawAndReadACode) {
#ifndef Q_OS_WIN
    // The app library itself pulls in none of them.
    EXPECT_FALSE(processMaps(QStringLiteral("libQt6Multimedia")));
    EXPECT_FALSE(processMaps(QStringLiteral("libZXing")));
    EXPECT_FALSE(processMaps(QStringLiteral("libqrencode")));
#endif
    qr_media::Library* media = qr_media::library();
    ASSERT_NE(media, nullptr);
    // Later calls return the same object, so the pointer can be kept.
    EXPECT_EQ(qr_media::library(), media);
#ifndef Q_OS_WIN
    EXPECT_TRUE(processMaps(QStringLiteral("libZXing")));
#endif

    // The Cyrillic letter takes two bytes in UTF-8, so the round trip covers more than ASCII.
    const QString text = QStringLiteral("vovezaz://add-device?code=Ж-42");
    int side = 0;
    const QVector<bool> modules = media->encode(text.toUtf8(), &side);
    ASSERT_GT(side, 0);
    ASSERT_EQ(modules.size(), qsizetype(side) * side);
    EXPECT_EQ(media->decode(drawCode(modules, side)), text);

    // Nothing to encode, nothing to read.
    EXPECT_TRUE(media->encode(QByteArray(), &side).isEmpty());
    // The size is reset too, so a caller never pairs an empty grid with the previous side.
    EXPECT_EQ(side, 0);
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(media->decode(blank), std::nullopt);
    EXPECT_EQ(media->decode(QImage()), std::nullopt);
}

TEST(QrMediaLoaderTest, AMissingLibraryIsNamedInTheError) {
    // The library is looked for beside the app library.
    EXPECT_TRUE(QFileInfo(qr_media::appLibraryFolder()).isDir());

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QString error;
    EXPECT_EQ(qr_media::loadFrom(empty.path(), &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("could not load ") + empty.path()))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("qr_media"))) << error.toStdString();
}

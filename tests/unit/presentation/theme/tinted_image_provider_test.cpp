/*
 * Runs a table of image ids through one TintedImageProvider and checks both the returned picture
 * and the size written through the pointer. Cases that should draw carry an expected size and
 * colour and are judged pixel by pixel. Cases that should be refused carry an empty size and stop
 * after the check for a null image. The drawn cases need the globe and app icon assets to be
 * reachable by the provider.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "presentation/theme/tinted_image_provider.h"

namespace {

struct TintCase {
    const char* name;
    QString id;
    // A side that is zero or negative is left to the provider: {48, 0} on the 24x24 globe gives
    // 48x48, and {} gives its own 24x24.
    QSize requested;
    QSize expectedSize;    // empty: the provider answers no image
    QColor expectedColor;  // what every visible pixel shows (the asset's own black when untinted)
    // Alpha of the most opaque pixel. Qt reads #80ff0000 as alpha first, so that case expects
    // 0x80, or 128.
    int expectedMaxAlpha = 255;
    // False skips the corner check; it does not demand an opaque corner.
    bool transparentCorner = true;
};

// Leaves room for rounding in premultiplied storage: a red of 252 still passes for 255, but 251
// does not. Alpha is not compared.
bool closeTo(const QColor& seen, const QColor& color) {
    return qAbs(seen.red() - color.red()) <= 3 && qAbs(seen.green() - color.green()) <= 3 &&
           qAbs(seen.blue() - color.blue()) <= 3;
}

TEST(TintedImageProviderTest, TintsBundledAssetsAndRefusesEverythingElse) {
    const QColor black(0, 0, 0);
    const TintCase cases[] = {
        {"svg red at 24x24",
         QStringLiteral("assets/icons/globe.svg?color=#ff0000"),
         {24, 24},
         {24, 24},
         QColor(255, 0, 0)},
        {"svg at its own size",
         QStringLiteral("assets/icons/globe.svg?color=#0000ff"),
         {},
         {24, 24},
         QColor(0, 0, 255)},
        {"one side asked keeps proportion",
         QStringLiteral("assets/icons/globe.svg?color=#0000ff"),
         {48, 0},
         {48, 48},
         QColor(0, 0, 255)},
        {"colour with alpha",
         QStringLiteral("assets/icons/globe.svg?color=#80ff0000"),
         {24, 24},
         {24, 24},
         QColor(255, 0, 0),
         0x80},
        {"percent-encoded colour",
         QStringLiteral("assets/icons/globe.svg?color=%2300ff00"),
         {24, 24},
         {24, 24},
         QColor(0, 255, 0)},
        {"leading slash",
         QStringLiteral("/assets/icons/globe.svg?color=#00ff00"),
         {24, 24},
         {24, 24},
         QColor(0, 255, 0)},
        {"no colour draws untinted",
         QStringLiteral("assets/icons/globe.svg"),
         {24, 24},
         {24, 24},
         black},
        {"bad colour draws untinted",
         QStringLiteral("assets/icons/globe.svg?color=#zz0000"),
         {24, 24},
         {24, 24},
         black},
        {"colour name is no colour",
         QStringLiteral("assets/icons/globe.svg?color=red"),
         {24, 24},
         {24, 24},
         black},
        {"png tinted",
         QStringLiteral("assets/images/app_icon.png?color=#0000ff"),
         {32, 32},
         {32, 32},
         QColor(0, 0, 255),
         255,
         false},
        {"parent segment",
         QStringLiteral("assets/../assets/icons/globe.svg?color=#ff0000"),
         {24, 24},
         {},
         {}},
        {"encoded parent segment",
         QStringLiteral("assets/icons/..%2F..%2Fqt/qml/x.svg"),
         {24, 24},
         {},
         {}},
        {"outside the assets",
         QStringLiteral("qt/qml/VoveZaz/src/presentation/x.qml?color=#ff0000"),
         {24, 24},
         {},
         {}},
        {"the assets folder itself", QStringLiteral("assets/"), {24, 24}, {}, {}},
        {"missing file",
         QStringLiteral("assets/icons/missing.svg?color=#ff0000"),
         {24, 24},
         {},
         {}},
    };

    TintedImageProvider provider;
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts invalid, so a drawn case can only pass the size check if the provider wrote to
        // it.
        QSize size(-7, -7);
        const QImage image = provider.requestImage(c.id, &size, c.requested);
        if (c.expectedSize.isEmpty()) {
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(size.isValid());
            continue;
        }
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.expectedSize);
        EXPECT_EQ(size, c.expectedSize);
        if (c.transparentCorner) {
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        }

        int visible = 0;
        int wrongColour = 0;
        int maxAlpha = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Unpremultiplied, unlike pixel() on this format.
                const QColor pixel = image.pixelColor(x, y);
                maxAlpha = qMax(maxAlpha, pixel.alpha());
                // At low alpha a stored colour step is coarse: at alpha 10 it is worth about 25 of
                // 255, too much for closeTo. Such edge pixels still count towards maxAlpha above.
                if (pixel.alpha() < 64) continue;
                ++visible;
                if (!closeTo(pixel, c.expectedColor)) ++wrongColour;
            }
        }
        // Without this a fully transparent picture would pass the colour check with nothing
        // compared.
        EXPECT_GT(visible, 0);
        EXPECT_EQ(wrongColour, 0);
        EXPECT_NEAR(maxAlpha, c.expectedMaxAlpha, 1);
    }
}

}  // namespace

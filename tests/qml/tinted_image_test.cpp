#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "qml_fixture.h"

using testsupport::QmlFixture;

namespace {

// A view's icon through the provider loads, and what the window shows is the icon in the
// colour asked for: the "#" of the colour survives the trip through the QML URL.
TEST(TintedImageTest, ViewShowsTheIconInTheColourAsked) {
    QmlFixture qml;
    QObject* root = qml.load(
        "import QtQuick\n"
        "import QtQuick.Window\n"
        "Window {\n"
        "    width: 24; height: 24; visible: true; color: \"white\"\n"
        "    Image {\n"
        "        objectName: \"icon\"\n"
        "        anchors.fill: parent\n"
        "        sourceSize: Qt.size(24, 24)\n"
        "        source: \"image://tinted/assets/icons/globe.svg?color=#00ff00\"\n"
        "    }\n"
        "}\n");
    ASSERT_NE(root, nullptr);
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    auto* icon = window->findChild<QQuickItem*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([icon] { return icon->property("status").toInt() != 2; }));
    EXPECT_EQ(icon->property("status").toInt(), 1);  // Image.Ready

    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage shown = window->grabWindow();
    ASSERT_FALSE(shown.isNull());
    int green = 0;
    int other = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (pixel == QColor(Qt::white)) continue;
            // Blended over white, a green stroke keeps full green and loses red and blue alike.
            if (pixel.green() >= 250 && pixel.red() == pixel.blue())
                ++green;
            else
                ++other;
        }
    }
    EXPECT_GT(green, 20);
    EXPECT_EQ(other, 0);
}

}  // namespace

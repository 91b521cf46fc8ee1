#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <atomic>
#include <gtest/gtest.h>

#include "await_task.h"
#include "core/config/window/window_control.h"

namespace {

// Counts how often the picture cache asks for a picture.
class CountingImageProvider : public QQuickImageProvider {
public:
    explicit CountingImageProvider(std::atomic<int>& requests)
        : QQuickImageProvider(QQuickImageProvider::Image), m_requests(requests) {}

    QImage requestImage(const QString&, QSize* size, const QSize&) override {
        ++m_requests;
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        if (size) *size = picture.size();
        return picture;
    }

private:
    std::atomic<int>& m_requests;
};

TEST(QtWindowControlTest, ACloseRequestReachesTheListenerWhileCloseIsPrevented) {
    QQuickWindow window;
    QtWindowControl control(&window);
    control.setPreventClose(true);
    testsupport::awaitTask(control.show());
    ASSERT_TRUE(window.isVisible());

    // Nobody listening: the window hides and stays the same window.
    window.close();
    EXPECT_FALSE(window.isVisible());
    testsupport::awaitTask(control.show());
    EXPECT_TRUE(window.isVisible());

    // The listener decides; the window is not closed behind its back.
    int requests = 0;
    control.setCloseListener([&requests] { ++requests; });
    window.close();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST(QtWindowControlTest, SkippingTheTaskbarKeepsAShownWindowShownAndMinimizeRestoresOnShow) {
    QQuickWindow window;
    QtWindowControl control(&window);
    testsupport::awaitTask(control.show());
    testsupport::awaitTask(control.setSkipTaskbar(true));
    EXPECT_TRUE(window.flags().testFlag(Qt::Tool));
    EXPECT_TRUE(window.isVisible());
    testsupport::awaitTask(control.setSkipTaskbar(false));
    EXPECT_FALSE(window.flags().testFlag(Qt::Tool));

    testsupport::awaitTask(control.minimize());
    EXPECT_TRUE(window.windowStates() & Qt::WindowMinimized);
    testsupport::awaitTask(control.show());
    EXPECT_FALSE(window.windowStates() & Qt::WindowMinimized);
}

TEST(QtWindowControlTest, FixedSizeFramelessAndCentred) {
    QQuickWindow window;
    QtWindowControl control(&window);
    testsupport::awaitTask(control.setSize({800, 652}));
    testsupport::awaitTask(control.setResizable(false));
    testsupport::awaitTask(control.setAsFrameless());
    testsupport::awaitTask(control.center());
    EXPECT_EQ(window.minimumSize(), QSize(800, 652));
    EXPECT_EQ(window.maximumSize(), QSize(800, 652));
    EXPECT_TRUE(window.flags() & Qt::FramelessWindowHint);
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(window.geometry().center().x(), screen.center().x());
}

TEST(QtWindowControlTest, HidingTheWindowDropsThePicturesNothingShows) {
    std::atomic<int> requests = 0;
    QQmlEngine engine;
    engine.addImageProvider(QStringLiteral("counting"), new CountingImageProvider(requests));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\n"
        "Image { property bool shown: true\n"
        "        source: shown ? \"image://counting/picture\" : \"\" }\n",
        QUrl());
    std::unique_ptr<QObject> image(component.create());
    ASSERT_NE(image, nullptr) << qPrintable(component.errorString());
    EXPECT_EQ(requests, 1);

    // A dropped picture stays in the cache while the window is shown...
    QQuickWindow window;
    QtWindowControl control(&window);
    testsupport::awaitTask(control.show());
    image->setProperty("shown", false);
    image->setProperty("shown", true);
    EXPECT_EQ(requests, 1);

    // ...and goes when the window hides; a picture still shown stays.
    image->setProperty("shown", false);
    testsupport::awaitTask(control.hide());
    image->setProperty("shown", true);
    EXPECT_EQ(requests, 2);
    testsupport::awaitTask(control.show());
    testsupport::awaitTask(control.hide());
    EXPECT_EQ(image->property("status").toInt(), 1);  // Image.Ready
    image->setProperty("shown", false);
    image->setProperty("shown", true);
    EXPECT_EQ(requests, 2);
}

}  // namespace

#include <QQuickWindow>
#include <gtest/gtest.h>

#include "await_task.h"
#include "core/config/window/window_control.h"

namespace {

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

}  // namespace

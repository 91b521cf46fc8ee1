#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "await_task.h"
#include "core/config/window/window_control.h"

namespace {

TEST(QtWindowControlTest, ACloseRequestHidesTheWindowWhileCloseIsPrevented) {
    QQuickWindow window;
    QtWindowControl control(&window);
    QSignalSpy closeRequested(&control, &QtWindowControl::closeRequested);
    control.setPreventClose(true);
    testsupport::awaitTask(control.show());
    ASSERT_TRUE(window.isVisible());

    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closeRequested.count(), 1);

    // Shown again, it is the same window.
    testsupport::awaitTask(control.show());
    EXPECT_TRUE(window.isVisible());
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

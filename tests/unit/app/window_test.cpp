/*
 * Runs QtWindowControl against a real QQuickWindow and checks what the window itself reports
 * afterwards, finishing each coroutine with QCoro::waitFor before looking.
 */
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "core/config/window/window_control.h"

namespace {

TEST(QtWindowControlTest, ACloseRequestHidesTheWindowWhileCloseIsPrevented) {
    QQuickWindow window;
    QtWindowControl control(&window);
    QSignalSpy closeRequested(&control, &QtWindowControl::closeRequested);
    control.setPreventClose(true);
    QCoro::waitFor(control.show());
    ASSERT_TRUE(window.isVisible());

    // With closing prevented, a close request must end as a hidden window and exactly one
    // closeRequested signal.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closeRequested.count(), 1);

    // Shown again, it is the same window.
    QCoro::waitFor(control.show());
    EXPECT_TRUE(window.isVisible());
}

TEST(QtWindowControlTest, FixedSizeFramelessAndCentred) {
    QQuickWindow window;
    QtWindowControl control(&window);
    QCoro::waitFor(control.setSize({800, 652}));
    QCoro::waitFor(control.setResizable(false));
    QCoro::waitFor(control.setAsFrameless());
    QCoro::waitFor(control.center());
    // A window that cannot be resized has equal minimum and maximum sizes, here both the 800 x 652
    // set before resizing was turned off.
    EXPECT_EQ(window.minimumSize(), QSize(800, 652));
    EXPECT_EQ(window.maximumSize(), QSize(800, 652));
    EXPECT_TRUE(window.flags() & Qt::FramelessWindowHint);
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_EQ(window.geometry().center().x(), screen.center().x());
}

}  // namespace

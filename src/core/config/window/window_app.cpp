/*
 * Waits for the window control, then hands it two callbacks that size, show and restyle the
 * window. Both hold the control by reference, so it must outlive them.
 */
#include "core/config/window/window_app.h"

#include "core/config/window/window_control.h"

QCoro::Task<> WindowApp::initializeWindow(WindowControl& window) {
    co_await window.ensureInitialized();

    window.doWhenWindowReady([&window] {
        // Each of these finishes synchronously on our window control; start them in order.
        window.setMinimumSize(kWindowSize);
        window.setMaximumSize(kWindowSize);
        window.setSize(kWindowSize);
        window.center();
        window.show();
    });

    window.setPreventClose(true);

    window.waitUntilReadyToShow([&window]() -> QCoro::Task<> {
        co_await window.show();
        co_await window.focus();
        co_await window.setMinimumSize(kWindowSize);
        co_await window.setMaximumSize(kWindowSize);
        // Comes after the sizing because QtWindowControl pins the limits to the window's current
        // size.
        co_await window.setResizable(false);
        co_await window.setAsFrameless();
    });
}

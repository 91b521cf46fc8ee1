#pragma once

class QWindow;

// The unit of the desktop server list's rows: the window height scaled from a 812-high design.
class ScreenSize {
public:
    explicit ScreenSize(const QWindow* window) : m_window(window) {}
    double getDynamicHeight() const;
    static double dynamicHeight(double windowHeight) { return windowHeight * (16.0 / 812.0); }

private:
    const QWindow* m_window;
};

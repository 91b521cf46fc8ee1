#pragma once

#include <QSize>

#include <qcoro/qcorotask.h>

class WindowControl;

// Sets up the one window: 800 by 652 logical pixels, fixed size, centred, frameless, close
// prevented, shown.
class WindowApp {
public:
    static constexpr QSize kWindowSize{800, 652};

    static QCoro::Task<> initializeWindow(WindowControl& window);
};

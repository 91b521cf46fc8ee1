#pragma once

// The window-frame kit's start-up configuration: our own frame, and the window kept hidden at
// start-up until the app logic's window set-up shows it.
struct WindowFrameKit {
    static void configure(bool customFrame, bool hiddenAtStartup);
    static bool customFrame();
    static bool hiddenAtStartup();
};

/*
 * Holds two start-up flags in file-level globals: configure sets both together, and until then
 * both getters return false.
 */
#include "window_frame_kit.h"

namespace {
bool g_customFrame = false;
bool g_hiddenAtStartup = false;
}  // namespace

void WindowFrameKit::configure(bool customFrame, bool hiddenAtStartup) {
    g_customFrame = customFrame;
    g_hiddenAtStartup = hiddenAtStartup;
}
bool WindowFrameKit::customFrame() {
    return g_customFrame;
}
bool WindowFrameKit::hiddenAtStartup() {
    return g_hiddenAtStartup;
}

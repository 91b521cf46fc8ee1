#pragma once

// Gives a native top-level window's title bar the dark or light look of the user's app theme.
// Windows only; elsewhere the window manager draws the frame.
void ApplySystemTheme(void* nativeWindow);

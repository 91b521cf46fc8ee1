#pragma once

class WindowControl;

// Registers the tray and window menus with `sl`.
void registerTray();

// Shows the tray icon for `window` when the app runs as a widgets application with a system
// tray; does nothing otherwise (tests, offscreen runs).
void startTray(WindowControl* window);

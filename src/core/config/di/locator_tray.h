#pragma once

// Registers the tray and window menus with `sl`. The tray icon (when the app runs as a widgets
// application) and the handling of the window's close request begin when the desktop frame is
// shown (ContextMenuApp::startWithFrame).
void registerTray();

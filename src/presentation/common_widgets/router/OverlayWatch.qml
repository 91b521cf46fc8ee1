import QtQuick
import QtQuick.Templates as T

// Whether the window's overlay, where the controls' own popups (menus, drop-down lists) open,
// shows now.
Item {
    readonly property bool shown: T.Overlay.overlay !== null && T.Overlay.overlay.visible
}

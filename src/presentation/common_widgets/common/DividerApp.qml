import QtQuick
import QtQuick.Layouts
import VoveZaz

// A 2-pixel line; in a RowLayout it takes the free width (Layout.fillWidth), elsewhere give it
// a width.
//   isAccent  red instead of the theme's focus colour
Rectangle {
    objectName: "dividerApp"

    property bool isAccent: false

    implicitHeight: 2
    Layout.fillWidth: true
    color: isAccent ? AppTheme.accentRed : AppTheme.theme.focusColor
}

import QtQuick
import VoveZaz

// Where a dialog would stand: the theme's background with a faint outline, 16 pixels of
// padding around its content, which takes the frame's inner width.
Rectangle {
    id: frame

    default property alias content: holder.data
    property real innerHeight: holder.childrenRect.height

    color: AppTheme.theme.primaryColor
    radius: 16
    border.width: 1
    border.color: AppTheme.theme.focusColor
    height: innerHeight + 32

    Item {
        id: holder
        x: 16
        y: 16
        width: frame.width - 32
        height: frame.innerHeight
    }
}

import QtQuick
import VoveZaz

// A strip in the theme's hint colour, for samples drawn in its primary colour.
Rectangle {
    default property alias content: holder.data

    color: AppTheme.theme.hintColor
    radius: 4
    implicitWidth: holder.childrenRect.width + 8
    implicitHeight: holder.childrenRect.height + 4

    Item {
        id: holder
        x: 4
        y: 2
        width: parent.width - 8
        height: parent.height - 4
    }
}

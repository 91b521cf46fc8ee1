import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// A compact icon button of the title bar: a 20-pixel icon on a rounded square that darkens
// (dark theme) or greys (light theme) under the pointer and while pressed. Its user acts on
// `clicked`.
AbstractButton {
    id: button

    property string iconPath

    implicitWidth: 28
    implicitHeight: 28
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: button.hovered || button.pressed || button.visualFocus
               ? (AppTheme.isDark ? "#2E3139" : "#C3C2BD") : "transparent"
    }
    contentItem: Item {
        SvgIconApp {
            anchors.centerIn: parent
            path: button.iconPath
            size: 20
        }
    }
}

import QtQuick
import QtQuick.Window
import VoveZaz

// A placeholder row while the server list has nothing to show: three bars that shimmer from
// the theme's focus colour to its primary colour.
ContainerApp {
    id: root
    objectName: "shimmerListItem"

    // The bars' colour, moved by the shimmer.
    property color barColor: AppTheme.theme.focusColor

    implicitHeight: 68
    color: AppTheme.theme.primaryColor
    hasBorder: true
    radius: 8

    SequentialAnimation on barColor {
        // No shimmer for a hidden window: it would keep the app busy for nothing.
        running: root.visible && root.Window.visibility !== Window.Hidden
                 && root.Window.visibility !== Window.Minimized
        loops: Animation.Infinite
        ColorAnimation {
            from: AppTheme.theme.focusColor
            to: AppTheme.theme.primaryColor
            duration: 800
        }
        ColorAnimation {
            from: AppTheme.theme.primaryColor
            to: AppTheme.theme.focusColor
            duration: 800
        }
    }

    Row {
        id: bars
        x: 10
        y: 20
        width: root.width - 20
        height: 28
        spacing: 0

        // 1 : 4 : 2 of what the two gaps leave.
        readonly property real unit: Math.max(0, width - 10 - 60) / 7

        Rectangle {
            width: bars.unit
            height: 28
            radius: 8
            color: root.barColor
        }
        Item {
            width: 10
            height: 1
        }
        Rectangle {
            width: bars.unit * 4
            height: 28
            radius: 8
            color: root.barColor
        }
        Item {
            width: 60
            height: 1
        }
        Rectangle {
            width: bars.unit * 2
            height: 28
            radius: 8
            color: root.barColor
        }
    }
}

import QtQuick
import VoveZaz

// The panel of the server list on the desktop: the plan filter and the search above the
// scrolling list, on a raised sheet with rounded top corners.
Item {
    id: root
    objectName: "serverListDesktop"

    readonly property real cornerRadius: Platform.dynamicHeight(Window.height > 0 ? Window.height
                                                                                   : 812)

    // The shadow (drawn plainly: shader shadows draw nothing in software rendering).
    Rectangle {
        x: 2
        y: 4
        width: root.width
        height: root.height
        radius: root.cornerRadius
        color: Qt.rgba(0, 0, 0, 0.38 * 0.35)
    }

    // The top border: the hint colour shows 1 px above the fill.
    Rectangle {
        objectName: "serverListPanelBorder"
        width: root.width
        height: root.height
        radius: root.cornerRadius
        color: AppTheme.theme.hintColor

        Rectangle {
            width: parent.width
            height: parent.height - parent.radius
            y: parent.radius
            color: AppTheme.theme.primaryColor
        }
    }

    Rectangle {
        objectName: "serverListPanel"
        y: 1
        width: root.width
        height: root.height - 1
        radius: root.cornerRadius
        color: AppTheme.theme.primaryColor

        // Square bottom corners.
        Rectangle {
            width: parent.width
            height: parent.radius
            anchors.bottom: parent.bottom
            color: AppTheme.theme.primaryColor
        }
    }

    Column {
        id: controls
        x: 24
        y: 16
        width: root.width - 24 - 36
        spacing: 16

        ServerListPlanFilter {
            width: controls.width
        }

        SearchField {
            width: controls.width
        }
    }

    ServerList {
        objectName: "serverList"
        y: controls.y + controls.height + 16
        width: root.width
        height: Math.max(0, root.height - y - 16)
        rowAction: () => {}
    }
}

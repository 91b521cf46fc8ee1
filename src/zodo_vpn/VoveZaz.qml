import QtQuick
import VoveZaz

// The app root: the router's pages and popups on the current theme.
Item {
    id: root
    objectName: "voveZazRoot"
    property var entrypointArguments: []

    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
    }

    RouterView {
        anchors.fill: parent
    }
}

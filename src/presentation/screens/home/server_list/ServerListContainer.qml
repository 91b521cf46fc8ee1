import QtQuick
import VoveZaz

// The home screen's right pane by default: the server list panel.
Item {
    objectName: "serverListContainer"

    property var routeArguments

    ServerListDesktop {
        anchors.fill: parent
    }
}

import QtQuick
import VoveZaz

// The left pane of the home page: the connect button takes the free height; under it the
// no-internet notice while the main data needs reloading, else the banner and the row of the
// selected server.
Item {
    id: root
    objectName: "viewWithMainVpnButton"

    readonly property bool shouldUpdateData: NetworkErrorCubit.state.shouldUpdateData
    readonly property var selectedServer: ServerCubit.state.selectedServer
    readonly property var bestServer: ServerCubit.state.bestServer

    function sameServer(a, b) {
        return !!a && !!b && a.name === b.name && a.location === b.location && a.ip === b.ip
    }

    Column {
        id: bottom
        objectName: "homeBottom"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        NoInternetConnection {
            visible: root.shouldUpdateData
            width: parent.width
        }

        BannerBelowMainButton {
            visible: !root.shouldUpdateData
            width: parent.width
        }

        Item {
            objectName: "selectedServerGap"
            visible: !root.shouldUpdateData && !!root.selectedServer
            width: 1
            height: 24
        }

        Item {
            objectName: "selectedServer"
            visible: !root.shouldUpdateData && !!root.selectedServer
            width: parent.width
            height: tile.implicitHeight

            ServerListTile {
                id: tile
                width: parent.width
                server: root.selectedServer
                isSelected: true
                isBest: root.sameServer(root.selectedServer, root.bestServer)
                isQuickConnect: ServerCubit.state.isQuickConnectSelected
            }
        }
    }

    ButtonConnectVpn {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottom.top
    }
}

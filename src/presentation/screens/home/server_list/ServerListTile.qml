// One server row (being built): the server, its selected/best/quick-connect flags and an
// optional action run before the tile's own.
import QtQuick

Item {
    objectName: "serverListTile"
    property var server
    property bool isSelected: false
    property bool isBest: false
    property bool isQuickConnect: false
    property var rowAction: null
    implicitWidth: 0
    implicitHeight: 0
}

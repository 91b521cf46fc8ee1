pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// A titled block of server rows, for the special servers (white-list and gaming) that stand
// above the locations; nothing when its list is empty.
//   model         list model of ServerModel rows
//   isSpecial     "Special servers" instead of "Locations"
//   selectedName  the selected server's name ("" while quick connect is selected)
//   rowAction     passed to every row
//   leftInset, rightInset   side insets of the header and rows
Column {
    id: root
    objectName: isSpecial ? "specialSection" : "locationsSection"

    property var model
    property bool isSpecial: false
    property string selectedName: ""
    property var rowAction: null
    property real leftInset: 24
    property real rightInset: 36
    // Whether rows follow the header here (the locations' rows are the list's own delegates).
    property bool showRows: true

    ServerSectionHeader {
        width: root.width
        isSpecial: root.isSpecial
        leftInset: root.leftInset
        rightInset: root.rightInset
    }

    Repeater {
        model: root.showRows ? root.model : null

        Item {
            id: rowItem
            required property var modelData
            width: root.width
            height: 68 + 16

            ServerListTile {
                x: root.leftInset
                width: parent.width - root.leftInset - root.rightInset
                height: 68
                server: rowItem.modelData
                isSelected: root.selectedName !== "" && rowItem.modelData.name === root.selectedName
                rowAction: root.rowAction
            }
        }
    }
}

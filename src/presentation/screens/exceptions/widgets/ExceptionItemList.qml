pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// A column's entries, each with its delete icon, scrolling within the room it is given; a
// picture when there are none.
Item {
    id: root
    objectName: "exceptionItemList"

    property var entries: []
    property bool isWebsites: true

    readonly property bool hasItems: entries.length > 0

    ListView {
        id: list
        objectName: "exceptionEntries"
        ScrollBar.vertical: ScrollBarApp {}
        visible: root.hasItems
        width: root.width
        height: Math.min(contentHeight, root.height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.entries

        delegate: ExceptionItem {
            required property var modelData
            width: list.width
            entry: modelData
            deleteAction: () => Platform.startOpenPopup(PopupNames.deleteExceptionPopup, {
                "type": "deleteException",
                "item": modelData
            })
        }
    }

    Image {
        objectName: root.isWebsites ? "sitesEmptyPicture" : "servicesEmptyPicture"
        visible: !root.hasItems
        anchors.centerIn: parent
        width: Math.min(240, root.width)
        height: Math.min(200, root.height)
        fillMode: Image.PreserveAspectFit
        sourceSize.width: 480
        sourceSize.height: 400
        source: root.isWebsites ? "qrc:/assets/images/svg/sites_polygon.svg"
                                : "qrc:/assets/images/svg/services_polygon.svg"
    }
}

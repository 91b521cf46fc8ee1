pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The white-list packages side by side, equally wide and top-aligned; a ring until they are
// loaded. The chosen package's card carries the outline and the buy button.
Item {
    id: root
    objectName: "packageList"

    readonly property var packages: PurchaseCubit.state.packages
    readonly property real cardWidth: packages.length > 0
                                      ? (width - 16 * (packages.length - 1)) / packages.length
                                      : 0

    implicitHeight: packages.length === 0 ? loader.implicitHeight + 64 : cards.implicitHeight

    CircularProgressLoader {
        id: loader
        objectName: "packageListLoader"
        visible: root.packages.length === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 32
    }

    Row {
        id: cards
        visible: root.packages.length > 0
        spacing: 16

        Repeater {
            model: root.packages

            PackageCard {
                required property var modelData
                width: root.cardWidth
                whitelistPackage: modelData
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// Page dots: `count` dots 8 high, the one at `currentIndex` 16 wide, the others 8.
//   count, currentIndex  integers (required); an index outside the range makes every dot narrow
Item {
    id: root
    objectName: "slidesPagination"

    property int count: 0
    property int currentIndex: 0

    implicitWidth: dots.implicitWidth
    implicitHeight: 8

    Row {
        id: dots
        anchors.centerIn: parent
        spacing: ScaleFactor.scaled(4)

        Repeater {
            model: Math.max(0, root.count)
            delegate: Rectangle {
                required property int index
                objectName: "paginationDot" + index
                width: index === root.currentIndex ? 16 : 8
                height: 8
                radius: 8
                color: AppTheme.theme.hintColor
            }
        }
    }
}

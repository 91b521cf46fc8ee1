pragma ComponentBehavior: Bound
import QtQuick

// A dotted connector of the device list: a strip 4 thick along its whole length (a horizontal
// line is as wide as it is made, a vertical one as tall), with dashes 2 long and 2 thick every
// 4 from the start, on the top (horizontal) or left (vertical) edge.
//   isVertical  the axis (default horizontal)
//   endInset    length at the far end left undrawn
//   color       the dashes' colour (default near-white)
Item {
    id: root
    objectName: "dashedLine"

    property bool isVertical: false
    property real endInset: 0
    property color color: "#FFFDFDFD"

    readonly property real length: isVertical ? height : width
    // Dashes start at 0, 4, 8, ... while the start lies before length - endInset.
    readonly property int dashCount: Math.max(0, Math.ceil((length - endInset) / 4))

    implicitWidth: isVertical ? 4 : 0
    implicitHeight: isVertical ? 0 : 4

    Repeater {
        model: root.dashCount

        Rectangle {
            required property int index
            objectName: "dash"
            x: root.isVertical ? 0 : index * 4
            y: root.isVertical ? index * 4 : 0
            width: 2
            height: 2
            color: root.color
        }
    }
}

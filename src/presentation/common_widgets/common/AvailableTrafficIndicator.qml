import QtQuick
import VoveZaz

// A traffic bar: the red part is `value` of the track.
//   value            0..1 (undefined: nothing drawn, no size)
//   backgroundColor  track colour (undefined: 0xFF2E3139)
// Give it a width (or Layout.fillWidth in a RowLayout).
Item {
    id: root
    objectName: "availableTrafficIndicator"

    property var value: undefined
    property var backgroundColor: undefined

    readonly property bool hasValue: value !== undefined && value !== null
    readonly property real fraction: hasValue ? Math.max(0, Math.min(1, Number(value) || 0)) : 0

    visible: hasValue
    implicitHeight: hasValue ? 4 : 0
    implicitWidth: 0

    Rectangle {
        objectName: "trafficTrack"
        anchors.fill: parent
        radius: 10
        color: root.backgroundColor !== undefined && root.backgroundColor !== null
               ? root.backgroundColor : "#2e3139"
        clip: true

        Rectangle {
            objectName: "trafficFill"
            width: parent.width * root.fraction
            height: parent.height
            radius: 10
            color: AppTheme.accentRed
        }
    }
}

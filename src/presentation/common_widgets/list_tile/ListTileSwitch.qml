import QtQuick
import QtQuick.Controls
import VoveZaz

// A row with a switch showing `value`. Moving the switch reports the new value, a tap anywhere
// else on the row reports the opposite of `value`; the caller passes the value to show.
ListTileFrame {
    id: root
    objectName: "listTileSwitch"

    property bool value: false
    property var changedAction: null

    function report(newValue) {
        if (typeof root.changedAction === "function")
            root.changedAction(newValue)
    }

    compact: true
    leftPadding: 0
    rightPadding: 0
    tapAction: () => root.report(!root.value)
    trailing: Component {
        Switch {
            id: control
            objectName: "listTileSwitchControl"
            // The row's value decides what shows; a click only reports.
            checkable: false
            checked: root.value
            padding: 0
            onClicked: root.report(!root.value)

            indicator: Rectangle {
                objectName: "listTileSwitchTrack"
                implicitWidth: 52
                implicitHeight: 32
                radius: 16
                color: control.checked ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
                border.width: 1
                border.color: AppTheme.theme.hintColor

                Rectangle {
                    objectName: "listTileSwitchThumb"
                    width: 24
                    height: 24
                    radius: 12
                    anchors.verticalCenter: parent.verticalCenter
                    x: control.checked ? parent.width - width - 4 : 4
                    color: control.checked ? AppTheme.theme.hintColor
                                           : AppTheme.theme.primaryColor
                }
            }
            contentItem: Item {}
        }
    }
}

import QtQuick
import VoveZaz

// A row with a switch showing `value`. Moving the switch reports the new value, a tap anywhere
// else on the row reports the opposite of `value`; the caller passes the value to show.
ListTileFrame {
    id: root
    objectName: "listTileSwitch"

    property bool value: false
    property var changedAction: null

    function report(newValue) {
        const action = root.changedAction
        if (typeof action === "function")
            action(newValue)
    }

    compact: true
    leftPadding: 0
    rightPadding: 0
    tapAction: () => root.report(!root.value)
    // Qt 6.4: a Loader cannot create a bound component, so this component reaches the file's ids
    // through its context.
    // qmllint disable unqualified
    // The switch shows `value`; a click on it only reports, like a tap on the row.
    trailing: Component {
        Rectangle {
            id: track
            objectName: "listTileSwitchControl"
            readonly property bool checked: root.value
            implicitWidth: 52
            implicitHeight: 32
            radius: 16
            // On fills the track in the foreground colour, as a ticked checkbox fills its mark;
            // off leaves it empty with a smaller thumb, so the two never read the same way.
            color: checked ? AppTheme.theme.hintColor : AppTheme.theme.primaryColor
            border.width: 1
            border.color: AppTheme.theme.hintColor

            Rectangle {
                objectName: "listTileSwitchThumb"
                width: track.checked ? 24 : 16
                height: width
                radius: width / 2
                anchors.verticalCenter: parent.verticalCenter
                x: track.checked ? parent.width - width - 4 : 8
                color: track.checked ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.report(!root.value)
            }
        }
    }
    // qmllint enable unqualified
}

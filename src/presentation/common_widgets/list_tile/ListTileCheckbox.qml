import QtQuick
import VoveZaz

// A row with a check mark. It keeps no state: a tap reports the opposite of `value` through
// `changedAction`, and the mark shows whatever `value` the caller passes next.
ListTileFrame {
    id: root
    objectName: "listTileCheckbox"

    property Component action: null
    property bool value: false
    property var changedAction: null
    property bool isRound: false

    compact: true
    leftPadding: 0
    rightPadding: 0
    tapAction: () => {
        const action = root.changedAction
        if (typeof action === "function")
            action(!root.value)
    }
    // Qt 6.4: a Loader cannot create a bound component, so this component reaches the file's ids
    // through its context.
    // qmllint disable unqualified
    trailing: Component {
        Row {
            spacing: 16

            Loader {
                objectName: "listTileCheckboxAction"
                anchors.verticalCenter: parent.verticalCenter
                active: root.action !== null
                visible: active
                sourceComponent: root.action
            }

            Rectangle {
                objectName: "listTileCheckboxMark"
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                radius: root.isRound ? 24 : 4
                color: "transparent"
                border.width: 1
                border.color: AppTheme.theme.hintColor

                Rectangle {
                    objectName: "listTileCheckboxDot"
                    visible: root.value
                    anchors.fill: parent
                    anchors.margins: 4
                    radius: root.isRound ? 24 : 2
                    color: AppTheme.theme.hintColor
                }
            }
        }
    }
    // qmllint enable unqualified
}

import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// A round icon button without inner padding.
//   iconPath       SVG asset path (required)
//   isFilled       a disc in the theme's hint colour with the icon in its primary colour
//   pressedAction  function run on press (null: disabled, drawn faded)
// With keyboard focus the filled and unfilled looks swap; filled and focused adds a ring.
AbstractButton {
    id: root
    objectName: "iconButtonApp"

    property string iconPath
    property bool isFilled: false
    property var pressedAction: null

    readonly property bool focused: visualFocus
    // Exactly one of "filled" and "focused" gives the disc.
    readonly property bool showsDisc: isFilled !== focused

    enabled: pressedAction !== null && pressedAction !== undefined
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    padding: 0
    implicitWidth: 40
    implicitHeight: 40
    // A button that does nothing must not look pressable.
    opacity: enabled ? 1 : 0.38

    onClicked: {
        const action = pressedAction
        if (action)
            action()
    }
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        objectName: "iconButtonBackground"
        radius: width / 2
        color: root.showsDisc ? AppTheme.theme.hintColor : "transparent"
        border.width: root.isFilled && root.focused ? 1 : 0
        border.color: AppTheme.theme.hintColor
    }

    contentItem: Item {
        SvgIconApp {
            objectName: "iconButtonIcon"
            anchors.centerIn: parent
            path: root.iconPath
            color: root.showsDisc ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
        }
    }
}

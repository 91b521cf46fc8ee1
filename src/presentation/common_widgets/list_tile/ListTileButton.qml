import QtQuick
import VoveZaz

// A row with an action: a plain icon button of `iconPath`, else a red text button of
// `buttonText`. Without `pressedAction` it shows no trailing part and ignores taps.
ListTileFrame {
    id: root
    objectName: "listTileButton"

    property string buttonText
    property var iconPath
    property var pressedAction: null

    readonly property bool hasAction: typeof pressedAction === "function"

    leftPadding: 0
    rightPadding: 4
    tapAction: hasAction ? pressedAction : null
    trailing: !hasAction ? null
                         : (iconPath !== undefined && iconPath !== null ? iconTrailing
                                                                        : buttonTrailing)

    // Qt 6.4: a Loader cannot create a bound component, so these components reach the file's ids
    // through their context.
    // qmllint disable unqualified
    Component {
        id: iconTrailing

        Item {
            implicitWidth: 52
            implicitHeight: icon.implicitHeight

            IconButtonApp {
                id: icon
                objectName: "listTileButtonIcon"
                anchors.centerIn: parent
                isFilled: false
                iconPath: root.iconPath
                pressedAction: root.pressedAction
            }
        }
    }

    Component {
        id: buttonTrailing

        ButtonMain {
            objectName: "listTileButtonButton"
            styleType: ButtonStyleType.Accent
            text: root.buttonText
            keepCase: true
            textStyle: TextNumberStyle.Body
            pressedAction: root.pressedAction
        }
    }
    // qmllint enable unqualified
}

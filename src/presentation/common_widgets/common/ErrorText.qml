import QtQuick
import VoveZaz

// A full-width strip with a message in the body size, rounded like the fields it stands under,
// padded 24 on the left and 12 on the right.
//   text     the message (required)
//   isError  red strip with near-white text; otherwise the theme's disabled colour with its
//            primary colour as text
Rectangle {
    id: root
    objectName: "errorText"

    property string text
    property bool isError: false

    readonly property real leftPadding: 24
    readonly property real rightPadding: 12
    readonly property real verticalPadding: 6

    color: isError ? AppTheme.accentRed : AppTheme.theme.disabledColor
    radius: 8
    implicitWidth: message.implicitWidth + leftPadding + rightPadding
    implicitHeight: message.implicitHeight + 2 * verticalPadding

    TextApp {
        id: message
        objectName: "errorTextLabel"
        x: root.leftPadding
        y: root.verticalPadding
        width: Math.max(0, root.width - root.leftPadding - root.rightPadding)
        text: root.text
        style: TextNumberStyle.Body
        isPrimary: true
        color: root.isError ? AppTheme.nearWhite : AppTheme.theme.primaryColor
    }
}

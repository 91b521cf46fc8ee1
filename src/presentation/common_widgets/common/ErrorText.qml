import QtQuick
import VoveZaz

// A full-width strip with a message, padded 24 on the left.
//   text     the message (required)
//   isError  red strip with near-white text; otherwise the theme's disabled colour with its
//            primary colour as text
Rectangle {
    id: root
    objectName: "errorText"

    property string text
    property bool isError: false

    color: isError ? AppTheme.accentRed : AppTheme.theme.disabledColor
    implicitWidth: message.implicitWidth + 24
    implicitHeight: message.implicitHeight

    TextApp {
        id: message
        objectName: "errorTextLabel"
        x: 24
        width: Math.max(0, root.width - 24)
        text: root.text
        style: TextNumberStyle.Error
        isPrimary: true
        color: root.isError ? AppTheme.nearWhite : AppTheme.theme.primaryColor
    }
}

import QtQuick
import VoveZaz

// The action word of the connect button: "Loading" while no server is listed, "UPDATE" after
// a network failure, else "CONNECT" or "DISCONNECT"; shrunk to fit its width.
//   status, networkError, serversEmpty   what the word follows (status: VpnStatus value)
//   color                                text colour over the style's (undefined: not given)
Item {
    id: root
    objectName: "actionText"

    property int status: 0
    property bool networkError: false
    property bool serversEmpty: false
    property var color: undefined

    readonly property string text: ConnectButtonTexts.actionText(
                                       status, networkError, serversEmpty,
                                       AppLocalizations.current.isRussian)

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight * label.scale + 16

    TextApp {
        id: label
        objectName: "actionTextLabel"
        anchors.centerIn: parent
        text: root.text
        style: TextNumberStyle.H1
        color: root.color
        scale: implicitWidth > root.width && implicitWidth > 0 ? root.width / implicitWidth : 1
    }
}

import QtQuick
import VoveZaz

// The restart notice: a red box while the engine asks for a reconnect, else nothing. While it
// exists, a rule list changed with the tunnel up raises that request (the engine clears it on
// its next status change).
Item {
    id: hint
    objectName: "needReconnectVpnHint"

    readonly property bool isShown: VpnCubit.state.shouldReconnect

    visible: isShown
    implicitHeight: isShown ? box.height : 0
    height: implicitHeight

    ReconnectHintWatch {
    }

    Rectangle {
        id: box
        objectName: "needReconnectVpnHintBox"
        width: hint.width
        height: label.implicitHeight + 24
        radius: 8
        color: AppTheme.accentRed

        TextApp {
            id: label
            objectName: "needReconnectVpnHintText"
            anchors.centerIn: parent
            width: parent.width - 32
            style: TextNumberStyle.Title
            textAlign: Text.AlignHCenter
            color: AppTheme.nearWhite
            text: AppLocalizations.current.pick(
                      "For the changes to take effect, restart your VPN connection.",
                      "Чтобы изменения вступили в силу, перезапустите VPN-подключение.")
        }
    }
}

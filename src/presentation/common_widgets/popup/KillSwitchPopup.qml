import QtQuick
import VoveZaz

// The tunnel dropped with the kill switch on: all traffic is blocked. "Reconnect" starts a new
// connection (which lifts the block first) and closes at once; the close icon and a click
// outside only close it, the traffic stays blocked.
CustomPopup {
    id: root
    objectName: "killSwitchPopup"

    property var routeArguments: ({})

    title: AppLocalizations.current.pick("Connection interrupted!\nProtection is active.",
                                         "Соединение прервано!\nЗащита активна.")
    showCloseButton: true
    isScrollable: false

    TextApp {
        objectName: "killSwitchText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "The VPN connection has been disconnected. Your internet traffic has been "
                  + "blocked to protect your privacy.",
                  "VPN-соединение разорвано. Ваш интернет-трафик заблокирован для защиты вашей "
                  + "конфиденциальности.")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "killSwitchReconnect"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Reconnect", "Переподключиться")
        pressedAction: () => {
            // Not waited for: the popup goes while the connection is being made.
            VpnCubit.startConnect()
            root.closeRequested(undefined)
        }
    }
}

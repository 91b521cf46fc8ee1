import QtQuick
import VoveZaz

// The kill switch could not remove its firewall block (or part of it): the traffic may stay
// blocked and the VPN does not connect until it is gone. "Try again" lifts it once more (a new
// failure brings this notice back); "Settings" opens the settings page.
//   routeArguments   { reason } - what the firewall answered
CustomPopup {
    id: root
    objectName: "killSwitchLiftPopup"

    property var routeArguments: ({})
    readonly property string reason: routeArguments && routeArguments.reason
                                     ? String(routeArguments.reason) : ""

    title: AppLocalizations.current.pick("The kill switch could not lift the block",
                                         "Kill switch не смог снять блокировку")
    showCloseButton: true
    isScrollable: false

    TextApp {
        objectName: "killSwitchLiftText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "The firewall refused to remove the kill switch's rules, so your internet "
                  + "traffic may still be blocked. The VPN will connect once they are removed.",
                  "Брандмауэр не дал удалить правила kill switch, поэтому интернет-трафик может "
                  + "оставаться заблокированным. VPN подключится, когда они будут удалены.")
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "killSwitchLiftReason"
        width: parent.width
        visible: root.reason.length > 0
        text: root.reason
        style: TextNumberStyle.Body
        opacity: 0.7
    }

    ButtonPair {
        width: parent.width
        vertical: true
        primaryObjectName: "killSwitchLiftRetry"
        primaryText: AppLocalizations.current.pick("Try again", "Попробовать снова")
        onPrimaryClicked: {
            // Taken first: closing ends this popup's scope.
            const vpn = VpnCubit
            root.closeRequested(undefined)
            vpn.startLiftBlock()
        }
        secondaryObjectName: "killSwitchLiftSettings"
        secondaryText: AppLocalizations.current.pick("Settings", "Настройки")
        onSecondaryClicked: {
            const router = AppRouter
            root.closeRequested(undefined)
            router.go("/settings")
        }
    }
}

import QtQuick
import VoveZaz

// A kill-switch step the firewall refused, said in the user's words (the firewall's answer is in
// the log).
//   routeArguments   { kind, rulesStay, ipv6Off }
//     kind "lift": the block, or part of it, could not be removed: the traffic may stay
//       blocked and the VPN does not connect until it is gone. "Try again" lifts it once more (a
//       new failure brings this notice back); `rulesStay` and `ipv6Off` say what stays.
//     kind "block": the block could not be set: the traffic is not blocked while the VPN is off.
//   "Settings" opens the settings page (where the kill switch is turned off).
CustomPopup {
    id: root
    objectName: "killSwitchLiftPopup"

    property var routeArguments: ({})
    readonly property bool isBlock: !!routeArguments && routeArguments.kind === "block"
    readonly property bool rulesStay: !!routeArguments && routeArguments.rulesStay === true
    readonly property bool ipv6Off: !!routeArguments && routeArguments.ipv6Off === true

    function liftText() {
        const tr = AppLocalizations.current
        let what
        if (ipv6Off && !rulesStay)
            what = tr.pick("The kill switch's rules were removed, but IPv6 could not be turned "
                           + "back on: sites reached over IPv6 may not open.",
                           "Правила kill switch удалены, но IPv6 не удалось включить снова: "
                           + "сайты, доступные по IPv6, могут не открываться.")
        else if (ipv6Off)
            what = tr.pick("The firewall refused to remove the kill switch's rules and to turn "
                           + "IPv6 back on, so your internet traffic may still be blocked.",
                           "Брандмауэр не дал удалить правила kill switch и снова включить IPv6, "
                           + "поэтому интернет-трафик может оставаться заблокированным.")
        else
            what = tr.pick("The firewall refused to remove the kill switch's rules, so your "
                           + "internet traffic may still be blocked.",
                           "Брандмауэр не дал удалить правила kill switch, поэтому "
                           + "интернет-трафик может оставаться заблокированным.")
        return what + " " + tr.pick("The VPN cannot connect until this is fixed.",
                                    "Пока это не исправлено, VPN не подключится.")
    }

    title: isBlock
           ? AppLocalizations.current.pick("The kill switch could not block the traffic",
                                           "Kill switch не смог заблокировать трафик")
           : AppLocalizations.current.pick("The kill switch could not lift the block",
                                           "Kill switch не смог снять блокировку")
    showCloseButton: true
    isScrollable: false

    TextApp {
        objectName: "killSwitchLiftText"
        width: parent.width
        text: root.isBlock
              ? AppLocalizations.current.pick(
                    "The firewall refused the kill switch's rules: while the VPN is off, your "
                    + "internet traffic is not blocked.",
                    "Брандмауэр не принял правила kill switch: пока VPN отключён, "
                    + "интернет-трафик не заблокирован.")
              : root.liftText()
        style: TextNumberStyle.Title
    }

    ButtonPair {
        width: parent.width
        vertical: true
        primaryObjectName: "killSwitchLiftRetry"
        primaryText: root.isBlock ? AppLocalizations.current.pick("OK", "ОК")
                                  : AppLocalizations.current.pick("Try again", "Попробовать снова")
        onPrimaryClicked: {
            // Taken first: closing ends this popup's scope.
            const vpn = VpnCubit
            const lift = !root.isBlock
            root.closeRequested(undefined)
            if (lift)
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

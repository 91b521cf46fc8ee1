import QtQuick
import VoveZaz

// The kill-switch row: shows the stored setting; toggling flips and stores it.
ListTileSwitch {
    objectName: "killSwitchToggle"
    title: "Kill Switch"
    subtitle: AppLocalizations.current.pick(
                  "Blocks all network traffic if the VPN connection is interrupted",
                  "Блокирует весь сетевой трафик, если VPN-соединение прервано")
    value: KillSwitchCubit.state
    changedAction: () => KillSwitchCubit.startSetKillSwitchValue()
}

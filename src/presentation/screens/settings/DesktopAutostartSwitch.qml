import QtQuick
import VoveZaz

// The start-at-log-on row: shows the autostart state and switches it on or off.
ListTileSwitch {
    objectName: "desktopAutostartSwitch"
    title: AppLocalizations.current.pick("Application startup", "Автозагрузка")
    subtitle: AppLocalizations.current.pick("Launch app at system startup",
                                            "Запуск приложения при старте системы")
    value: AutostartCubit.state
    changedAction: value => {
        if (value)
            AutostartCubit.startEnableAutostart()
        else
            AutostartCubit.startDisableAutostart()
    }
}

import QtQuick
import VoveZaz

// Asks before the default configuration replaces the one a check found.
CustomPopup {
    id: popup
    objectName: "restoreDefaultConfigPopup"

    property var routeArguments

    implicitWidth: 432
    title: AppLocalizations.current.pick("Reset custom configuration?",
                                         "Сбросить кастомную конфигурацию?")
    showCloseButton: true

    function close() {
        popup.closeRequested(undefined)
    }

    TextApp {
        objectName: "restoreDefaultConfigText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Resetting will return the settings to the default settings.",
                  "Сброс приведет к возврату стандартных настроек.")
        style: TextNumberStyle.Title
    }

    Row {
        width: parent.width
        spacing: 8

        ButtonMain {
            objectName: "restoreDefaultConfigCancel"
            width: (parent.width - parent.spacing) / 2
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("CANCEL", "Отменить")
            pressedAction: () => popup.close()
        }
        ButtonMain {
            objectName: "restoreDefaultConfigRestore"
            width: (parent.width - parent.spacing) / 2
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Restore", "Сбросить")
            pressedAction: () => {
                SpeedtestCubit.startRestoreDefaultConfig()
                popup.close()
            }
        }
    }
}

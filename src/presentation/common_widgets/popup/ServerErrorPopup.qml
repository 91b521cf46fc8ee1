import QtQuick
import VoveZaz

// The server gave no tunnel configuration for the test configuration in use.
//   routeArguments   { config: ConfigModel } - the best test configuration the connection used
// With the built-in configuration (test name "default") it offers to send the logs; with a
// custom one it offers to reset it.
CustomPopup {
    id: root
    objectName: "serverErrorPopup"

    property var routeArguments: ({})
    readonly property var config: routeArguments ? routeArguments.config : undefined
    // Decided once from what the opener gave; a missing configuration counts as the built-in one.
    readonly property bool isDefault: config === undefined || config === null
                                      || config.testName === "default"

    title: AppLocalizations.current.pick("Network error", "Сетевая ошибка")
    showCloseButton: true
    isScrollable: false

    SendLogsOperation {
        id: sendLogs
        view: root
        onFinished: root.closeRequested(undefined)
    }

    TextApp {
        objectName: "serverErrorText"
        width: parent.width
        text: root.isDefault
              ? AppLocalizations.current.pick("Select other server", "Выберите другой сервер")
              : AppLocalizations.current.pick(
                    "Select other server or reset your custom configuration.",
                    "Выберите другой сервер или сбросьте кастомную конфигурацию.")
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "serverErrorConfigName"
        visible: !root.isDefault
        width: parent.width
        text: root.isDefault ? "" : (root.config.testName || "")
        style: TextNumberStyle.H1
    }

    ButtonMain {
        objectName: "serverErrorOk"
        visible: root.isDefault
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("OK", "ОК")
        pressedAction: () => root.closeRequested(undefined)
    }

    ButtonMain {
        objectName: "serverErrorSend"
        visible: root.isDefault
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Color
        text: AppLocalizations.current.pick("Send logs", "Отправить логи")
        isLoading: sendLogs.sending
        pressedAction: () => sendLogs.send("SERVER ERROR")
    }

    Row {
        id: customButtons
        objectName: "serverErrorCustomButtons"
        visible: !root.isDefault
        width: parent.width
        spacing: 16

        readonly property real buttonWidth: (width - spacing) / 2

        ButtonMain {
            objectName: "serverErrorClose"
            width: customButtons.buttonWidth
            isExpanded: true
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("CLOSE", "ЗАКРЫТЬ")
            pressedAction: () => root.closeRequested(undefined)
        }

        ButtonMain {
            objectName: "serverErrorRestore"
            width: customButtons.buttonWidth
            isExpanded: true
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Restore", "Сбросить")
            pressedAction: () => {
                // Not waited for: the popup goes at once, the reset finishes behind it.
                SpeedtestCubit.startRestoreDefaultConfig()
                root.closeRequested(undefined)
            }
        }
    }
}

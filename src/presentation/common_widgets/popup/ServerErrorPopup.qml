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

    ButtonPair {
        visible: root.isDefault
        width: parent.width
        vertical: true
        primaryObjectName: "serverErrorOk"
        primaryText: AppLocalizations.current.pick("OK", "ОК")
        onPrimaryClicked: root.closeRequested(undefined)
        secondaryObjectName: "serverErrorSend"
        secondaryStyle: ButtonStyleType.Color
        secondaryText: AppLocalizations.current.pick("Send logs", "Отправить логи")
        secondaryLoading: sendLogs.sending
        onSecondaryClicked: sendLogs.send("SERVER ERROR")
    }

    ButtonPair {
        objectName: "serverErrorCustomButtons"
        visible: !root.isDefault
        width: parent.width
        isExpanded: true
        secondaryObjectName: "serverErrorClose"
        secondaryText: AppLocalizations.current.pick("CLOSE", "ЗАКРЫТЬ")
        onSecondaryClicked: root.closeRequested(undefined)
        primaryObjectName: "serverErrorRestore"
        primaryStyle: ButtonStyleType.Color
        primaryText: AppLocalizations.current.pick("Restore", "Сбросить")
        onPrimaryClicked: {
            // Not waited for: the popup goes at once, the reset finishes behind it.
            SpeedtestCubit.startRestoreDefaultConfig()
            root.closeRequested(undefined)
        }
    }
}

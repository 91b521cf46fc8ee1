import QtQuick
import VoveZaz

// A failure with the choice to send the app's logs to support.
//   routeArguments   { title, message, logText } - logText is the line sent in front of the logs
// "OK" and the close icon close it; "Send logs" sends, then closes it and shows the result popup.
CustomPopup {
    id: root
    objectName: "errorWithLogsPopup"

    property var routeArguments: ({})
    readonly property var args: routeArguments || ({})

    title: args.title !== undefined && args.title !== null ? String(args.title) : ""
    showCloseButton: true
    isScrollable: false

    SendLogsOperation {
        id: sendLogs
        view: root
        onFinished: root.closeRequested(undefined)
    }

    TextApp {
        objectName: "errorWithLogsMessage"
        width: parent.width
        text: root.args.message !== undefined && root.args.message !== null ? root.args.message
                                                                            : ""
        style: TextNumberStyle.Title
    }

    ButtonPair {
        width: parent.width
        vertical: true
        primaryObjectName: "errorWithLogsOk"
        primaryText: AppLocalizations.current.pick("OK", "ОК")
        onPrimaryClicked: root.closeRequested(undefined)
        secondaryObjectName: "errorWithLogsSend"
        secondaryStyle: ButtonStyleType.Color
        secondaryText: AppLocalizations.current.pick("Send logs", "Отправить логи")
        secondaryLoading: sendLogs.sending
        onSecondaryClicked: sendLogs.send(root.args.logText !== undefined
                                          && root.args.logText !== null
                                          ? String(root.args.logText) : "")
    }
}

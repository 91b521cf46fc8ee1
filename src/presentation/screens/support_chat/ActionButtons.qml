pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import VoveZaz

// The operator's buttons under a message, in the order of its actions: "Send logs" sends the
// app's log file to support, "Config selection" opens the configuration check in the settings
// pane. An action the app does not know gets no button; no buttons, nothing shown.
// Items: "chatActionSendLogs", "chatActionCheckConfig".
Item {
    id: root
    objectName: "actionButtons"

    // ChatAction values.
    property var actions: []

    readonly property var _shown: {
        const list = []
        for (let i = 0; i < (actions ? actions.length : 0); ++i) {
            const action = actions[i]
            if (action === ModelEnums.ChatAction.sendLogs
                    || action === ModelEnums.ChatAction.checkConfig)
                list.push(action)
        }
        return list
    }

    function buttonText(action) {
        return action === ModelEnums.ChatAction.sendLogs
                ? AppLocalizations.current.pick("Send logs", "Отправить логи")
                : AppLocalizations.current.pick("Config selection", "Подбор конфигурации")
    }

    function callAction(action) {
        if (action === ModelEnums.ChatAction.sendLogs)
            ChatCubit.startSendErrorWithLogs(undefined)
        else if (action === ModelEnums.ChatAction.checkConfig)
            AdaptiveScreenCubit.setSettingsWidget(PopupNames.configCheckPopup, {})
    }

    visible: _shown.length > 0
    implicitHeight: visible ? row.implicitHeight + 4 : 0
    height: implicitHeight

    RowLayout {
        id: row
        y: 4
        width: root.width
        spacing: 8

        Repeater {
            model: root._shown

            ButtonMain {
                required property var modelData
                objectName: modelData === ModelEnums.ChatAction.sendLogs ? "chatActionSendLogs"
                                                                        : "chatActionCheckConfig"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                styleType: ButtonStyleType.Accent
                isExpanded: true
                textStyle: TextNumberStyle.Body
                text: root.buttonText(modelData)
                pressedAction: () => root.callAction(modelData)
            }
        }
    }
}

import QtQuick
import VoveZaz

// The problem report in the settings pane: a description of at least 40 characters (after
// trimming), the add-logs switch and "Send". The outcome replaces the panel with the success
// or the send-error panel; a too short text says so under the input and sends nothing.
CustomPopup {
    id: popup
    objectName: "crashreportPopup"

    property var routeArguments
    readonly property int reportStatus: CrashreportCubit.state.status
    property bool isBusy: false
    property var _life: ({ "alive": true })

    shownAsDialog: false
    implicitWidth: 432

    Component.onDestruction: _life.alive = false

    // After the first frame: the form starts empty.
    Timer {
        interval: 0
        running: true
        onTriggered: CrashreportCubit.startInit()
    }

    function onSendButtonPressed() {
        if (popup.isBusy)
            return
        popup.isBusy = true
        const life = popup._life
        CrashreportCubit.clearError()
        CrashreportCubit.startSendCrashReport().then(function() {
            if (!life.alive)
                return
            popup.isBusy = false
            const status = popup.reportStatus
            if (status === CrashreportStatus.CrashreportStatus.feedbackSent)
                AdaptiveScreenCubit.setSettingsWidget(PopupNames.crashreportSendSuccessPopup, {})
            else if (status === CrashreportStatus.CrashreportStatus.error)
                AdaptiveScreenCubit.setSettingsWidget(PopupNames.crashreportSendErrorPopup, {})
        })
    }

    ScreenHeader {
        objectName: "crashreportHeader"
        width: parent.width
        title: AppLocalizations.current.pick("Export logs", "Сообщить об ошибке")
        style: TextNumberStyle.H2
        closeAction: () => AdaptiveScreenCubit.resetSettingsWidget()
    }

    TextFieldApp {
        id: messageField
        objectName: "crashreportMessageField"
        width: parent.width
        label: AppLocalizations.current.pick("Message", "Сообщение")
        hintText: AppLocalizations.current.pick("Please describe the problem in detail.",
                                                "Пожалуйста, подробно опишите проблему")
        maxLines: 4
        verticalPadding: 16
        text: CrashreportCubit.messageText
        changedAction: value => CrashreportCubit.messageText = value
        // Enter sends, as the button does, instead of breaking the line.
        textInputAction: "send"
        submittedAction: () => popup.onSendButtonPressed()
        isError: CrashreportCubit.state.isMessageError
        errorText: CrashreportCubit.state.isMessageError
                   ? AppLocalizations.current.pick(
                         "The message must be at least 40 characters long.",
                         "Сообщение должно содержать минимум 40 символов")
                   : undefined
    }

    AddLogsToggle {
        width: parent.width
    }

    ButtonMain {
        objectName: "crashreportSendButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("send", "Отправить")
        isLoading: popup.isBusy
        pressedAction: () => popup.onSendButtonPressed()
    }
}

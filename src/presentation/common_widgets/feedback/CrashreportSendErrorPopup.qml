import QtQuick
import VoveZaz

// Sending to support failed. With a `retryAction` among its arguments it offers to try again.
// Shown as a dialog or in the settings screen's side pane; closing puts the settings pane's
// default back in both.
CustomPopup {
    id: popup
    objectName: "crashreportSendErrorPopup"

    property var routeArguments
    readonly property var retryAction: routeArguments
                                       && typeof routeArguments.retryAction === "function"
                                       ? routeArguments.retryAction : null

    implicitWidth: 432
    shownAsDialog: true
    isScrollable: false

    function close() {
        if (shownAsDialog)
            AdaptiveScreenCubit.resetSettingsWidget()
        closeRequested(undefined)
    }

    function retry() {
        const action = retryAction
        close()
        if (action)
            action()
    }

    ScreenHeader {
        objectName: "crashreportErrorHeader"
        width: parent.width
        title: AppLocalizations.current.pick("Sending error!", "Ошибка отправки!")
        style: TextNumberStyle.H2
        closeAction: () => popup.close()
    }

    TextApp {
        objectName: "crashreportErrorText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Please check your internet connection and try again.",
                  "Пожалуйста, проверьте соединение с интернетом и повторите попытку.")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "crashreportErrorRetry"
        visible: popup.retryAction !== null
        width: parent.width
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Retry", "Повторить")
        pressedAction: () => popup.retry()
    }
}

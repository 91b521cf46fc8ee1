import QtQuick
import VoveZaz

// The problem report has reached support; offers the support bot in the messenger. Shown as a
// dialog or in the settings screen's side pane; closing puts the settings pane's default back
// in both.
CustomPopup {
    id: popup
    objectName: "crashreportSendSuccessPopup"

    property var routeArguments

    implicitWidth: 432
    shownAsDialog: true
    isScrollable: false

    function close() {
        if (shownAsDialog)
            AdaptiveScreenCubit.resetSettingsWidget()
        closeRequested(undefined)
    }

    function follow() {
        // Not waited for: a link that cannot be opened is only logged.
        Platform.startOpenLink(AboutUsLinks.telegram())
        close()
    }

    ScreenHeader {
        objectName: "crashreportSuccessHeader"
        width: parent.width
        title: AppLocalizations.current.pick("Message has been sent", "Сообщение отправлено")
        style: TextNumberStyle.H2
        closeAction: () => popup.close()
    }

    TextApp {
        objectName: "crashreportSuccessText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Write to us in the Telegram support bot and we will help you with your problem faster. Support specialists are online",
                  "Напиши нам в Telegram-бота поддержки, и мы быстрее поможем с твоей проблемой. Специалисты поддержки онлайн")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "crashreportSuccessFollow"
        width: parent.width
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Follow", "Перейти")
        trailingIconPath: "assets/icons/telegram.svg"
        pressedAction: () => popup.follow()
    }
}

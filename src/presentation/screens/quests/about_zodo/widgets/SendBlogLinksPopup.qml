import QtQuick
import VoveZaz

// Sends links to the user's posts to support's blog-link inbox. Each opening starts empty and
// without an error; a text shorter than 15 characters, or a send that failed, shows the error
// under the field and keeps the text; once support has the links the popup confirms and
// "CONTINUE" closes it.
CustomPopup {
    id: popup
    objectName: "sendBlogLinksPopup"

    property var routeArguments
    property bool isSent: false
    property bool isSending: false
    property string links: ""
    property bool isShown: true

    implicitWidth: 432
    isScrollable: false
    crossAxisAlignment: Qt.AlignLeft
    showCloseButton: true
    title: isSent ? AppLocalizations.current.pick("Links successfully sent!",
                                                  "Ссылки успешно отправлены!")
                  : AppLocalizations.current.pick("Send links", "Отправить ссылки")

    // After the first frame; the timer goes with the view, so nothing runs on a view that has
    // gone.
    Timer {
        interval: 0
        running: true
        onTriggered: QuestsCubit.clearErrors()
    }
    Component.onDestruction: isShown = false

    function sendLinks() {
        if (isSent) {
            closeRequested(undefined)
            return
        }
        if (isSending)
            return
        isSending = true
        QuestsCubit.startSendBlogLinks(links).then(function(sent) {
            if (popup.isShown !== true)
                return
            popup.isSending = false
            if (sent === true) {
                popup.links = ""
                popup.isSent = true
            }
        })
    }

    TextApp {
        objectName: "sendBlogLinksText"
        width: parent.width
        text: AppLocalizations.current.pick("We'll check and credit your days within 24 hours!",
                                            "В течение 24 часов мы проверим и начислим тебе дни!")
        style: TextNumberStyle.Title
    }

    TextFieldApp {
        objectName: "sendBlogLinksField"
        visible: !popup.isSent
        width: parent.width
        label: AppLocalizations.current.pick("Links", "Ссылки")
        hintText: AppLocalizations.current.pick("You can send multiple links at once",
                                                "Вы можете отправить несколько ссылок сразу")
        maxLines: 4
        // Enter sends; Shift+Enter starts a new line for the next link.
        textInputAction: "send"
        autofocus: true
        text: popup.links
        changedAction: value => popup.links = value
        submittedAction: () => popup.sendLinks()
        isError: QuestsCubit.state.isBlogLinksError || QuestsCubit.state.isBlogLinksSendError
        errorText: QuestsCubit.state.isBlogLinksError
                   ? AppLocalizations.current.pick("The message must be at least 15 characters long.",
                                                   "Сообщение должно содержать минимум 15 символов")
                   : QuestsCubit.state.isBlogLinksSendError
                     ? AppLocalizations.current.pick(
                           "The links could not be sent. Check your connection and try again",
                           "Не удалось отправить ссылки. Проверьте подключение и попробуйте ещё раз")
                     : undefined
    }

    ButtonMain {
        objectName: "sendBlogLinksButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: popup.isSent ? AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
                           : AppLocalizations.current.pick("send", "Отправить")
        isLoading: popup.isSending
        pressedAction: () => popup.sendLinks()
    }
}

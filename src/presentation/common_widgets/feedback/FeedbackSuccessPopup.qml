import QtQuick
import VoveZaz

// Thanks the user after the rating popup has sent its feedback.
CustomPopup {
    id: popup
    objectName: "feedbackSuccessPopup"

    property var routeArguments

    implicitWidth: 432
    shownAsDialog: true
    title: AppLocalizations.current.pick("Thank you for your feedback!", "Спасибо за ваш отзыв!")
    showCloseButton: false
    isScrollable: false

    TextApp {
        objectName: "feedbackSuccessText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "We value your opinion and use it to become better.",
                  "Мы ценим ваше мнение и используем его, чтобы стать лучше.")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "feedbackSuccessContinue"
        width: parent.width
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => popup.closeRequested(undefined)
    }
}

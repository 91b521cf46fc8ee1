import QtQuick
import VoveZaz

// Greets a trial that has just started.
CustomPopup {
    id: root
    objectName: "startDemoPopup"

    property var routeArguments

    shownAsDialog: true
    title: AppLocalizations.current.pick("The trial period is activated",
                                         "Пробный период активирован")
    showCloseButton: false
    closeRoute: () => root.closeRequested(undefined)

    TextApp {
        objectName: "startDemoText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Now you can enjoy all the benefits of Vove ZAZ without restrictions for 7 days.",
                  "Теперь вы можете пользоваться всеми преимуществами Vove ZAZ без ограничений в течение 7 дней. ")
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "startDemoWish"
        width: parent.width
        text: AppLocalizations.current.pick("Enjoy a secure and fast internet connection!",
                                            "Наслаждайтесь безопасным и быстрым интернетом!")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "startDemoContinueButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

import QtQuick
import VoveZaz

// Greets a trial that has just started.
SubscriptionStatePopup {
    id: root
    objectName: "startDemoPopup"

    title: AppLocalizations.current.pick("The trial period is activated",
                                         "Пробный период активирован")
    buttons.primaryObjectName: "startDemoContinueButton"
    buttons.primaryText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    buttons.onPrimaryClicked: root.closeRequested(undefined)

    TextApp {
        objectName: "startDemoText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Now you can enjoy all the benefits of Vove ZAZ without restrictions for 7\u00a0days.",
                  "Теперь вы можете пользоваться всеми преимуществами Vove ZAZ без ограничений в течение 7\u00a0дней. ")
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "startDemoWish"
        width: parent.width
        text: AppLocalizations.current.pick("Enjoy a secure and fast internet connection!",
                                            "Наслаждайтесь безопасным и быстрым интернетом!")
        style: TextNumberStyle.Title
    }
}

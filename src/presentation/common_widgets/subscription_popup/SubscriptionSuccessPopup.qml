import QtQuick
import VoveZaz

// A payment has gone through. The root screen opens it without dismissal and goes home once it
// is closed.
SubscriptionStatePopup {
    id: root
    objectName: "subscriptionSuccessPopup"

    title: AppLocalizations.current.pick("You have subscribed", "Вы оформили подписку")
    showsPlan: true
    buttons.primaryObjectName: "subscriptionSuccessContinueButton"
    buttons.primaryText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    buttons.onPrimaryClicked: root.closeRequested(undefined)
}

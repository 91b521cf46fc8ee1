import QtQuick
import VoveZaz

// Confirms that the automatic renewal is cancelled, with the plan that stays until its end.
SubscriptionStatePopup {
    id: root
    objectName: "unsubscriptionSuccessPopup"

    title: AppLocalizations.current.pick("You unsubscribed successfully", "Вы отменили подписку")
    showsPlan: true
    buttons.primaryObjectName: "unsubscriptionSuccessContinueButton"
    buttons.primaryText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    buttons.onPrimaryClicked: root.closeRequested(undefined)
}

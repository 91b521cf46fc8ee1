import QtQuick
import VoveZaz

// The last days of a subscription that renews by itself: says when the next charge happens.
SubscriptionStatePopup {
    id: root
    objectName: "recurringActivePopup"

    title: AppLocalizations.current.pick("Auto-renewal is active", "Автопродление активно")
    showsPlan: true
    buttons.primaryObjectName: "recurringActiveContinueButton"
    buttons.primaryText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    buttons.onPrimaryClicked: root.closeRequested(undefined)

    TextApp {
        objectName: "recurringActiveText"
        width: parent.width
        // (qmllint 6.4 has no description of qint64, which QML reads as a number.)
        text: SubscriptionPopupTexts.recurring(
                  SubscriptionInfoCubit.state.daysRemaining, // qmllint disable type
                  SubscriptionInfoCubit.state.expirationDateSec, AppLocalizations.current.isRussian)
        style: TextNumberStyle.Title
    }
}

import QtQuick
import VoveZaz

// The last days of a subscription that does not renew by itself: offers to renew.
SubscriptionStatePopup {
    id: root
    objectName: "subscriptionExpiringPopup"

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    // (qmllint 6.4 has no description of qint64, which QML reads as a number.)
    readonly property int days: SubscriptionInfoCubit.state.daysRemaining // qmllint disable type

    title: SubscriptionPopupTexts.expiringTitleOf(days, _isRussian)
    showsPlan: true
    buttons.primaryObjectName: "subscriptionExpiringRenewButton"
    buttons.primaryText: AppLocalizations.current.pick("Renew subscription", "Продлить подписку")
    buttons.onPrimaryClicked: {
        root.closeRequested(undefined)
        Platform.goToSubscription(false)
    }
    buttons.secondaryObjectName: "subscriptionExpiringContinueButton"
    buttons.secondaryText: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    buttons.onSecondaryClicked: root.closeRequested(undefined)

    Repeater {
        model: SubscriptionPopupTexts.expiringLinesOf(root.days, root._isRussian)

        TextApp {
            required property string modelData
            required property int index

            objectName: "subscriptionExpiringLine_" + index
            width: parent.width
            text: modelData
            style: TextNumberStyle.Title
        }
    }
}

import QtQuick
import VoveZaz

// The last days of a subscription that does not renew by itself: offers to renew.
CustomPopup {
    id: root
    objectName: "subscriptionExpiringPopup"

    property var routeArguments

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null
    readonly property int days: SubscriptionInfoCubit.state.daysRemaining

    shownAsDialog: true
    title: SubscriptionPopupTexts.expiringTitleOf(days, _isRussian)
    showCloseButton: false
    isScrollable: false
    closeRoute: () => root.closeRequested(undefined)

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

    PlanCard {
        visible: root.hasPlan
        width: parent.width
        plan: root.plan
        isInfoView: true
        showButton: false
        isHighlighted: false
    }

    ButtonMain {
        objectName: "subscriptionExpiringRenewButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Renew subscription", "Продлить подписку")
        pressedAction: () => {
            root.closeRequested(undefined)
            Platform.goToSubscription(false)
        }
    }

    ButtonMain {
        objectName: "subscriptionExpiringContinueButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Transparent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

import QtQuick
import VoveZaz

// The last days of a subscription that renews by itself: says when the next charge happens.
CustomPopup {
    id: root
    objectName: "recurringActivePopup"

    property var routeArguments

    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null

    shownAsDialog: true
    title: AppLocalizations.current.pick("Auto-renewal is active", "Автопродление активно")
    showCloseButton: false
    isScrollable: false
    closeRoute: () => root.closeRequested(undefined)

    TextApp {
        objectName: "recurringActiveText"
        width: parent.width
        text: SubscriptionPopupTexts.recurring(SubscriptionInfoCubit.state.daysRemaining,
                                               SubscriptionInfoCubit.state.expirationDateSec,
                                               AppLocalizations.current.isRussian)
        style: TextNumberStyle.Title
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
        objectName: "recurringActiveContinueButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

import QtQuick
import VoveZaz

// A payment has gone through. The root screen opens it without dismissal and goes home once it
// is closed.
CustomPopup {
    id: root
    objectName: "subscriptionSuccessPopup"

    property var routeArguments

    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null

    shownAsDialog: true
    title: AppLocalizations.current.pick("You have subscribed", "Вы оформили подписку")
    showCloseButton: false
    isScrollable: false
    closeRoute: () => root.closeRequested(undefined)

    PlanCard {
        visible: root.hasPlan
        width: parent.width
        plan: root.plan
        isInfoView: true
        showButton: false
        isHighlighted: false
    }

    ButtonMain {
        objectName: "subscriptionSuccessContinueButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

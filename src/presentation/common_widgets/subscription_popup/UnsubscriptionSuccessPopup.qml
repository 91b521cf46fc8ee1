import QtQuick
import VoveZaz

// Confirms that the automatic renewal is cancelled, with the plan that stays until its end.
CustomPopup {
    id: root
    objectName: "unsubscriptionSuccessPopup"

    property var routeArguments

    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null

    shownAsDialog: true
    title: AppLocalizations.current.pick("You unsubscribed successfully", "Вы отменили подписку")
    showCloseButton: false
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
        objectName: "unsubscriptionSuccessContinueButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

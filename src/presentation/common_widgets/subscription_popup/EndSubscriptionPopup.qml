import QtQuick
import VoveZaz

// The paid plan has ended: names the plan and the free allowance now in force, and offers the
// subscription pages. Without a plan it is empty. It may also stand in the home screen's side
// pane; closing goes through closeRequested either way, so the host pops the dialog or puts
// the pane's default back.
CustomPopup {
    id: root
    objectName: "endSubscriptionPopup"

    property var routeArguments

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null

    function subscribe() {
        root.closeRequested(undefined)
        Platform.goToSubscription(false)
    }

    shownAsDialog: true
    title: hasPlan ? AppLocalizations.current.pick("Subscription period has expired",
                                                   "Срок подписки окончен")
                   : undefined
    showCloseButton: true
    isScrollable: false
    closeRoute: () => root.closeRequested(undefined)

    TextApp {
        objectName: "endSubscriptionPlanText"
        visible: root.hasPlan
        width: parent.width
        text: root.hasPlan ? SubscriptionPopupTexts.endedPlan(root.plan.type, root._isRussian) : ""
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "endSubscriptionFreeText"
        visible: root.hasPlan
        width: parent.width
        text: SubscriptionPopupTexts.freeVersion(SubscriptionInfoCubit.state.trafficInfo,
                                                 root._isRussian)
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "endSubscriptionSubscribeButton"
        visible: root.hasPlan
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Unlimited subscription", "Безлимитная подписка")
        pressedAction: () => root.subscribe()
    }
}

import QtQuick
import VoveZaz

// The paid plan has ended: names the plan and the free allowance now in force, and offers the
// subscription pages. Without a plan it is empty. It may also stand in the home screen's side
// pane; closing goes through closeRequested either way, so the host pops the dialog or puts
// the pane's default back.
SubscriptionStatePopup {
    id: root
    objectName: "endSubscriptionPopup"

    readonly property bool _isRussian: AppLocalizations.current.isRussian

    function subscribe() {
        root.closeRequested(undefined)
        Platform.goToSubscription(false)
    }

    title: hasPlan ? AppLocalizations.current.pick("Subscription period has expired",
                                                   "Срок подписки окончен")
                   : undefined
    showCloseButton: true
    buttons.primaryObjectName: "endSubscriptionSubscribeButton"
    buttons.primaryText: hasPlan ? AppLocalizations.current.pick("Unlimited subscription",
                                                                 "Безлимитная подписка")
                                 : ""
    buttons.onPrimaryClicked: root.subscribe()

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
}

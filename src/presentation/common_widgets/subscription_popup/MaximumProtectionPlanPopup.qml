import QtQuick
import VoveZaz

// Offers the best plan instead of cancelling. On the cancellation path (`showUnsubscribe`) it
// carries the button that really cancels the renewal and then offers to undo it at once.
//   routeArguments.showUnsubscribe   shows the cancel button
ImagePopup {
    id: root
    objectName: "maximumProtectionPlanPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property bool showUnsubscribe: !!routeArguments
                                            && routeArguments.showUnsubscribe === true
    readonly property var plan: PurchaseCubit.state.maxTariffPlan
    readonly property bool hasPlan: plan !== undefined && plan !== null
    property bool isBusy: false
    // The backend's word on why the last cancellation failed, until the next try; the strip
    // says it in the app's words.
    property bool failed: false
    property string failure: ""
    property var _life: ({ "alive": true })

    Component.onDestruction: _life.alive = false

    function upgrade() {
        const offered = root.plan
        root.closeRequested(undefined)
        Platform.goToSubscriptionWithPlan(true, offered)
    }

    function unsubscribe() {
        if (isBusy)
            return
        isBusy = true
        failed = false
        failure = ""
        const life = _life
        SubscriptionInfoCubit.startCancelSubscription().then(function(why) {
            if (!life.alive)
                return
            if (why !== null && why !== undefined) {
                // Nothing was cancelled: the popup says why, and the user may try again or
                // leave.
                root.isBusy = false
                root.failed = true
                root.failure = String(why)
                return
            }
            SubscriptionInfoCubit.startInitializeActualSubscriptionInfo().then(function() {
                if (!life.alive)
                    return
                root.isBusy = false
                root.closeRequested(undefined)
                PlanPopupOpener.startOpen(PopupNames.restoreSubscriptionPopup, { "isAfterUnsubscribe": true })
            })
        })
    }

    isStacked: true
    title: hasPlan ? AppLocalizations.current.pick("Stay protected",
                                                   "Будь всегда под защитой").toUpperCase()
                   : ""
    image: hasPlan ? picture : null
    text: hasPlan ? AppLocalizations.current.pick("Maximum protection included in the plan",
                                                  "Максимальная защита в тарифе")
                  : undefined
    headerExtra: hasPlan ? planRow : null
    spacing: 16
    closeAction: () => root.closeRequested(undefined)
    mainText: AppLocalizations.current.pick("Upgrade plan", "Повысить уровень")
    mainPressedAction: hasPlan ? () => root.upgrade() : null
    // Kept should the offer go while the popup is open: the cancellation stays possible.
    secondaryText: AppLocalizations.current.pick("unsubscribe", "ОТПИСАТЬСЯ")
    secondaryPressedAction: showUnsubscribe ? () => root.unsubscribe() : null
    isSecondaryLoading: isBusy

    Component {
        id: picture

        Image {
            sourceSize.height: 151
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/svg/girl_phone.svg"
        }
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: planRow

        Row {
            spacing: 8

            PlanName {
                id: planName
                anchors.verticalCenter: parent.verticalCenter
                type: root.plan ? root.plan.type : undefined
                textStyle: TextNumberStyle.H3
                useHintColor: true
                showIcon: true
                showFreePlan: false
            }

            DividerApp {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - planName.width - parent.spacing)
                isAccent: true
            }
        }
    }
    // qmllint enable unqualified

    PlanAdvantageList {
        objectName: "maximumProtectionAdvantages"
        visible: root.hasPlan
        width: parent.width
        type: root.plan ? root.plan.type : undefined
    }

    // A failure takes the note's place: the popup already fills the window's height, and a
    // strip added below would push the buttons out of sight.
    TextApp {
        objectName: "maximumProtectionNote"
        visible: root.hasPlan && !root.failed
        width: parent.width
        text: AppLocalizations.current.pick(
                  "The remaining days are yours to keep.\nThe best version is available right now.",
                  "Оставшиеся дни останутся с вами.\nЛучшая версия доступна прямо сейчас.")
        style: TextNumberStyle.Body
        textAlign: Text.AlignHCenter
    }

    ErrorText {
        objectName: "maximumProtectionError"
        visible: root.failed
        width: parent.width
        text: SubscriptionPopupTexts.cancelFailure(root.failure,
                                                  AppLocalizations.current.isRussian)
        isError: true
    }
}

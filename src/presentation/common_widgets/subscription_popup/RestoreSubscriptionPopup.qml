import QtQuick
import VoveZaz

// Offers to undo a cancelled renewal at once. Right after a cancellation
// (`isAfterUnsubscribe`) closing it confirms the cancellation with the next popup.
//   routeArguments.isAfterUnsubscribe   opened by the cancellation path
ImagePopup {
    id: root
    objectName: "restoreSubscriptionPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property bool isAfterUnsubscribe: !!routeArguments
                                               && routeArguments.isAfterUnsubscribe === true
    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null
    property bool isBusy: false
    // The backend's word on why the last try failed, until the next one; the strip says it in
    // the app's words.
    property bool failed: false
    property string failure: ""
    property var _life: ({ "alive": true })

    Component.onDestruction: _life.alive = false

    function close() {
        const confirm = root.isAfterUnsubscribe
        root.closeRequested(undefined)
        if (confirm)
            Platform.startOpenPopup(PopupNames.unsubscriptionSuccessPopup, {})
    }

    function restore() {
        if (isBusy)
            return
        isBusy = true
        failed = false
        failure = ""
        const life = _life
        SubscriptionInfoCubit.startRestoreSubscription().then(function(why) {
            if (!life.alive)
                return
            root.isBusy = false
            // The renewal is still off: the popup stays and says why, and the user may try
            // again, rather than closing as if it were back.
            if (why !== null && why !== undefined) {
                root.failed = true
                root.failure = String(why)
                return
            }
            root.closeRequested(undefined)
        })
    }

    isStacked: true
    title: hasPlan ? AppLocalizations.current.pick("Security doesn't tolerate pauses",
                                                   "Безопасность не терпит пауз")
                   : ""
    image: hasPlan ? picture : null
    text: hasPlan ? AppLocalizations.current.pick("Stay protected by Vove ZAZ?",
                                                  "Остаться под защитой Vove ZAZ?")
                  : undefined
    headerExtra: hasPlan ? planRow : null
    spacing: 16
    closeAction: () => root.close()
    mainText: AppLocalizations.current.pick("Restore subscription", "Вернуть подписку")
    mainPressedAction: hasPlan ? () => root.restore() : null
    isMainLoading: isBusy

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
            spacing: 16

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
        objectName: "restoreSubscriptionAdvantages"
        visible: root.hasPlan
        width: parent.width
        type: root.plan ? root.plan.type : undefined
    }

    ErrorText {
        objectName: "restoreSubscriptionError"
        visible: root.failed
        width: parent.width
        text: SubscriptionPopupTexts.restoreFailure(root.failure,
                                                   AppLocalizations.current.isRussian)
        isError: true
    }
}

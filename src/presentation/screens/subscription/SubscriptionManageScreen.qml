import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VoveZaz

// The paying account's subscription: the current plan beside the best plan on offer. The
// managing mode shows the next charge or the expiry date and, without auto-renewal, the
// restore button of the current plan. On entry a popup may offer a restore or the best plan.
Item {
    id: screen
    objectName: "subscriptionManageScreen"

    property var routeArguments
    property bool managing: false

    readonly property var currentPlan: PurchaseCubit.state.currentPlan
    readonly property var maxPlan: PurchaseCubit.state.maxTariffPlan
    readonly property bool ready: currentPlan !== undefined && currentPlan !== null
                                  && maxPlan !== undefined && maxPlan !== null
    readonly property string note: SubscriptionScreenRules.manageNote(
                                       SubscriptionInfoCubit.state, managing,
                                       AppLocalizations.current.isRussian)

    // Once, after the first frame: `popup` is the rules' {name, arguments}, empty for none.
    function showInitialPopup(popup) {
        if (popup.name)
            PlanPopupOpener.startOpen(popup.name, popup.arguments)
    }

    component SectionTitle: RowLayout {
        property alias text: label.text
        property alias trailing: trailingLoader.sourceComponent
        height: 36
        spacing: 8

        TextApp {
            id: label
            Layout.alignment: Qt.AlignVCenter
            style: TextNumberStyle.H3
        }
        DividerApp {
            Layout.alignment: Qt.AlignVCenter
            isAccent: false
        }
        Loader {
            id: trailingLoader
            Layout.alignment: Qt.AlignVCenter
            visible: item !== null
        }
    }

    Flickable {
        id: scroller
        objectName: "subscriptionManageScroll"
        visible: screen.ready
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        ScrollBar.vertical: ScrollBarApp {}

        Column {
            id: content
            x: 24
            y: 20
            width: scroller.width - 24 - 32
            spacing: 24

            ScreenHeader {
                objectName: "subscriptionManageHeader"
                width: parent.width
                title: screen.managing
                       ? AppLocalizations.current.pick("Manage subscription",
                                                       "Управление подпиской")
                       : AppLocalizations.current.pick("Subscription", "Подписка")
                closeAction: () => {
                    if (screen.managing)
                        screen.managing = false
                    else
                        AppRouter.pop()
                }
            }

            Row {
                width: parent.width
                spacing: 24
                readonly property real half: (width - spacing) / 2

                Column {
                    objectName: "currentPlanColumn"
                    width: parent.half
                    spacing: 16

                    SectionTitle {
                        width: parent.width
                        text: AppLocalizations.current.pick("Current subscription",
                                                            "Текущая подписка").toUpperCase()
                        trailing: screen.managing ? null : managingButton
                    }
                    PlanCard {
                        objectName: "currentPlanCard"
                        width: parent.width
                        plan: screen.currentPlan
                        isInfoView: true
                        showButton: screen.managing && !SubscriptionInfoCubit.state.isRecurring
                        isHighlighted: false
                        note: screen.note === "" ? null : noteText
                    }
                    ButtonMain {
                        objectName: "changePlanButton"
                        styleType: ButtonStyleType.Outlined
                        text: AppLocalizations.current.pick("Change plan", "Сменить план")
                        pressedAction: () => AppRouter.push("/subscription")
                    }
                }

                Column {
                    objectName: "maxPlanColumn"
                    width: parent.half

                    SectionTitle {
                        width: parent.width
                        text: AppLocalizations.current.pick("Upgrade plan",
                                                            "Повысить уровень").toUpperCase()
                    }
                    Item {
                        width: 1
                        height: 16
                    }
                    TimerDiscount {
                        width: parent.width
                    }
                    PlanCard {
                        objectName: "maxPlanCard"
                        width: parent.width
                        plan: screen.maxPlan
                        isInfoView: false
                        showButton: false
                        isHighlighted: true
                    }
                }
            }
        }
    }

    Component {
        id: managingButton

        ButtonMain {
            objectName: "managingButton"
            styleType: ButtonStyleType.Outlined
            textStyle: TextNumberStyle.Body
            keepCase: true
            verticalPadding: 6
            text: AppLocalizations.current.pick("Managing", "Управление")
            pressedAction: () => screen.managing = true
        }
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: noteText

        TextApp {
            objectName: "currentPlanNote"
            text: screen.note
            style: TextNumberStyle.Body
        }
    }
    // qmllint enable unqualified

    // Runs after this turn of the event loop and never after the view is gone (a deferred call
    // of a method would reach a destroyed object).
    Timer {
        id: showLater
        interval: 0
        running: true
        onTriggered: screen.showInitialPopup(
                         SubscriptionScreenRules.initialManagePopup(SubscriptionInfoCubit.state))
    }
}

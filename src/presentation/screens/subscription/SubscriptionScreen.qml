import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The tariff screen: a period filter in the header, the money-back note, the discount
// countdown, the plans of the chosen period side by side and one more action under them. The
// selection lives in PurchaseCubit; leaving the screen puts the default selection back.
Item {
    id: screen
    objectName: "subscriptionScreen"

    property var routeArguments

    readonly property var extraAction: SubscriptionScreenRules.extraAction(
                                           SubscriptionInfoCubit.state,
                                           AppLocalizations.current.isRussian)

    Component.onDestruction: PurchaseCubit.startResetState()

    function runExtraAction() {
        switch (extraAction.kind) {
        case "logIn":
            AuthCubit.setAuthScreenMode(AuthStatusEnum.AuthScreenMode.restore)
            AppRouter.push("/auth")
            break
        case "cancelSubscription":
            Platform.startOpenPopup(PopupNames.unSubscriptionReasonsPopup, {})
            break
        default:
            Platform.startOpenLink(SubscriptionScreenRules.tariffDetailsLink())
        }
    }

    Flickable {
        id: scroller
        objectName: "subscriptionScroll"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 32)
        ScrollBar.vertical: ScrollBarApp {}

        Column {
            id: content
            objectName: "subscriptionContent"
            x: 24
            // Centred when it fits, else from the top.
            y: Math.max(16, (scroller.height - implicitHeight) / 2)
            width: scroller.width - 24 - 40

            ScreenHeader {
                objectName: "subscriptionHeader"
                width: parent.width
                titleWidget: Component {
                    PlanPeriodFilter {}
                }
                closeAction: () => AppRouter.pop()
            }

            RefundGuarantee {
                width: parent.width
            }

            TimerDiscount {
                width: parent.width
            }

            PlanList {
                width: parent.width
            }

            Item {
                width: 1
                height: 16
            }

            ButtonMain {
                objectName: "subscriptionExtraAction"
                styleType: ButtonStyleType.Transparent
                textStyle: TextNumberStyle.Title
                text: screen.extraAction.text
                pressedAction: () => screen.runExtraAction()
            }
        }
    }
}

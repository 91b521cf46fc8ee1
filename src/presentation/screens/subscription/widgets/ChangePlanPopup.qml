import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VoveZaz

// Confirms a change of plan for a registered account: a downgrade, an upgrade or an extension
// of the account's own plan, with the new plan's name and full price. Confirming closes it and
// goes on to the payment (the consent first while the terms are not accepted). Shows nothing
// while the account has no plan.
// Arguments: {plan: SubscriptionPlanModel}.
Item {
    id: root
    objectName: "changePlanPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var plan: routeArguments ? routeArguments.plan : undefined
    readonly property var content: ChangePlanTexts.contentOf(plan, SubscriptionInfoCubit.state.plan,
                                                             AppLocalizations.current.isRussian)
    readonly property bool hasContent: content.kind !== undefined
    readonly property bool isDowngrade: content.kind === "downgrade"
    // Scrolls itself when the window is too low for it (below).
    readonly property bool scrollsItself: true

    implicitWidth: popup.implicitWidth
    implicitHeight: hasContent ? popup.implicitHeight : 0

    function close() {
        root.closeRequested(undefined)
    }

    function confirm() {
        // Taken before closing: the popup's own scope goes with it.
        const road = PurchaseFlow
        root.closeRequested(true)
        road.startContinuePurchase()
    }

    // The pictures stay small enough for the whole popup to fit the app's window.
    Component {
        id: sphereImage

        Item {
            implicitWidth: 168
            implicitHeight: 168

            GirlWithSphere {
                anchors.fill: parent
                alignmentX: -0.004
                child: Component {
                    Image {
                        objectName: "changePlanSphereImage"
                        source: "qrc:/assets/images/svg/error.svg"
                        sourceSize.width: 48
                        sourceSize.height: 48
                    }
                }
            }
        }
    }

    Component {
        id: heartImage

        Item {
            implicitWidth: 168
            implicitHeight: 168

            Image {
                objectName: "changePlanHeartImage"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                sourceSize.width: Math.round(width)
                sourceSize.height: Math.round(height)
                source: "qrc:/assets/images/svg/girl_heart_hands_plus.svg"
            }
        }
    }

    // Scrolls only when the window is too low for the whole popup.
    Flickable {
        id: scroller
        objectName: "changePlanScroller"
        ScrollBar.vertical: ScrollBarApp {}
        anchors.fill: parent
        visible: root.hasContent
        clip: true
        contentWidth: width
        contentHeight: popup.implicitHeight
        interactive: contentHeight > height + 1
        boundsBehavior: Flickable.StopAtBounds

        ImagePopup {
            id: popup
            width: scroller.width
            isStacked: false
            title: root.content.title || ""
            text: root.content.currentPlanText || ""
            image: root.isDowngrade ? sphereImage : heartImage
            spacing: 16
            mainText: root.content.buttonText || ""
            mainStyleType: root.content.outlined ? ButtonStyleType.Outlined : ButtonStyleType.Accent
            mainPressedAction: () => root.confirm()
            closeAction: () => root.close()

            TextApp {
                objectName: "changePlanLeadIn"
                width: parent.width
                text: root.content.leadIn || ""
                style: TextNumberStyle.Body
                isSecondary: true
                textAlign: Text.AlignHCenter
            }

            RowLayout {
                objectName: "changePlanNameRow"
                width: parent.width
                spacing: 16

                DividerApp {
                    objectName: "changePlanDivider"
                    isAccent: !root.isDowngrade
                }
                PlanName {
                    type: root.plan ? root.plan.type : undefined
                    textStyle: TextNumberStyle.H3
                    useHintColor: true
                    showIcon: true
                    showFreePlan: false
                }
                DividerApp {
                    isAccent: !root.isDowngrade
                }
            }

            ProductPrice {
                objectName: "changePlanPrice"
                price: root.content.price || 0
                priceSuffix: root.content.priceSuffix || ""
            }

            TextApp {
                objectName: "changePlanClosing"
                width: parent.width
                text: root.content.closing || ""
                style: TextNumberStyle.Body
                textAlign: Text.AlignHCenter
            }
        }
    }
}

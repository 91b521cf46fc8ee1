import QtQuick
import VoveZaz

// The sign-in hit the account's device limit. A registered device lists the account's devices
// to remove one; an unregistered one sees an illustration. Both offer the top plan unless the
// account already has it.
Item {
    id: popup
    objectName: "deviceLimitExceededPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property bool isRegistered: SubscriptionInfoCubit.state.isRegisteredUser
    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property var maxPlan: PurchaseCubit.state.maxTariffPlan
    readonly property bool isTopPlan: !!plan && PlanNameTable.keyOf(plan.type, false, false) === "legend"
    readonly property bool offersPlan: !isTopPlan && !!maxPlan
    readonly property int connectedCount: SubaccountCubit.state.deviceList.length
    readonly property int supportedCount: plan ? plan.supportedDevices : 0
    readonly property string title: AppLocalizations.current.pick(
                                        "Device limit exceeded",
                                        "Превышен лимит устройств").toUpperCase()

    implicitWidth: 432
    implicitHeight: isRegistered ? registeredForm.implicitHeight : unregisteredForm.implicitHeight

    function upgrade() {
        const plan = popup.maxPlan
        popup.closeRequested(undefined)
        Platform.goToSubscriptionWithPlan(false, plan)
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: planOffer
        PlanCard {
            objectName: "deviceLimitPlanCard"
            plan: popup.maxPlan
            isInfoView: true
            showButton: true
            isHighlighted: false
            pressedAction: () => popup.upgrade()
        }
    }
    // qmllint enable unqualified

    CustomPopup {
        id: registeredForm
        objectName: "deviceLimitRegistered"
        visible: popup.isRegistered
        width: popup.width
        height: popup.height
        isScrollable: true
        crossAxisAlignment: Qt.AlignHCenter
        spacing: 0

        Item {
            objectName: "deviceLimitHeader"
            width: parent.width
            implicitHeight: Math.max(headerTitle.implicitHeight, closeIcon.implicitHeight)

            TextApp {
                id: headerTitle
                anchors.centerIn: parent
                width: parent.width - 2 * (closeIcon.implicitWidth + 8)
                textAlign: Text.AlignHCenter
                text: popup.title
                style: TextNumberStyle.H3
            }

            IconButtonApp {
                id: closeIcon
                objectName: "deviceLimitClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                iconPath: "assets/icons/close.svg"
                pressedAction: () => popup.closeRequested(undefined)
            }
        }

        Item { width: 1; height: 8 }

        Row {
            objectName: "deviceLimitCountRow"
            spacing: 8

            SvgIconApp {
                anchors.verticalCenter: parent.verticalCenter
                path: "assets/icons/devices.svg"
            }

            TextApp {
                objectName: "deviceLimitCount"
                anchors.verticalCenter: parent.verticalCenter
                text: AccountCardTexts.connectedDevicesOf(popup.connectedCount,
                                                          popup.supportedCount,
                                                          AppLocalizations.current.localeName)
                style: TextNumberStyle.Body
            }
        }

        Item { width: 1; height: 16 }

        TextApp {
            objectName: "deviceLimitRemoveHint"
            width: parent.width
            textAlign: Text.AlignHCenter
            text: AppLocalizations.current.pick("Remove unnecessary devices",
                                                "Удалите ненужные устройства")
            style: TextNumberStyle.Body
            isSecondary: true
        }

        Item { width: 1; height: 16 }

        ContainerApp {
            objectName: "deviceLimitDevices"
            width: parent.width
            // The device list draws in near-white: on the light theme's background it would
            // vanish, so there the box takes the theme's dark foreground colour.
            color: AppTheme.isDark ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
            hasShadow: true
            hasBorder: true
            radius: 8
            padding: PaddingApp.symmetric({ horizontal: 16, vertical: 8 })
            child: Component {
                DevicesInfo {
                    horizontalPadding: 0
                    isExpanded: true
                    // The place is free: the user signs in again from the method choice.
                    afterDeletionAction: () => popup.closeRequested(true)
                }
            }
        }

        Item { width: 1; height: 24 }

        TextApp {
            objectName: "deviceLimitUpgradeHint"
            visible: popup.offersPlan
            width: parent.width
            textAlign: Text.AlignHCenter
            text: AppLocalizations.current.pick("Or upgrade your subscription",
                                                "Или расширьте подписку")
            style: TextNumberStyle.Body
            isSecondary: true
        }

        Item { visible: popup.offersPlan; width: 1; height: 16 }

        Loader {
            visible: popup.offersPlan
            width: parent.width
            sourceComponent: popup.offersPlan && popup.isRegistered ? planOffer : null
        }
    }

    ImagePopup {
        id: unregisteredForm
        objectName: "deviceLimitUnregistered"
        visible: !popup.isRegistered
        width: popup.width
        title: popup.title
        image: Component {
            Item {
                objectName: "deviceLimitPicture"
                implicitWidth: 180
                implicitHeight: 180

                Image {
                    anchors.fill: parent
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/svg/girl_shield.svg"
                }
            }
        }
        text: popup.isTopPlan ? AppLocalizations.current.pick("Remove unnecessary devices",
                                                              "Удалите ненужные устройства")
                              : undefined
        closeAction: () => popup.closeRequested(undefined)

        TextApp {
            objectName: "deviceLimitUpgradeText"
            visible: popup.offersPlan
            width: parent.width
            textAlign: Text.AlignHCenter
            text: AppLocalizations.current.pick("Upgrade your subscription",
                                                "Расширьте подписку")
            style: TextNumberStyle.Body
            isSecondary: true
        }

        Loader {
            visible: popup.offersPlan
            width: parent.width
            sourceComponent: popup.offersPlan && !popup.isRegistered ? planOffer : null
        }
    }
}

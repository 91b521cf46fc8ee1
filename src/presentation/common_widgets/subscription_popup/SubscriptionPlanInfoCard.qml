import QtQuick
import VoveZaz

// The account's plan as an informing card (no button): the period's label on a chip, the plan's
// name with its icon, its conditions in one row and the price with its period.
//   plan           the SubscriptionPlanModel shown (required)
//   isHighlighted  shows the card as chosen although it is not the selected plan
Item {
    id: root
    objectName: "subscriptionPlanInfoCard"

    property var plan
    property bool isHighlighted: false

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    readonly property string _language: AppLocalizations.current.localeName
    readonly property bool isChosen: {
        const selected = PurchaseCubit.state.selectedPlan
        return selected !== undefined && selected !== null && plan !== undefined
                && plan !== null && selected.callback === plan.callback
    }
    readonly property bool isSelected: isChosen || isHighlighted
    // The name of the period's first (dearest) plan, as the plan list heads that period.
    readonly property string topLabel: {
        if (!plan)
            return ""
        const groups = PurchaseCubit.state.plans
        for (let i = 0; i < groups.length; ++i) {
            if (groups[i].period !== plan.period || groups[i].plans.length === 0)
                continue
            const name = groups[i].plans[0].name[_language]
            return name ? String(name).toUpperCase() : ""
        }
        return ""
    }
    readonly property int shownPrice: plan ? (plan.discountAmount > 0 ? plan.discountedPrice
                                                                       : plan.price) : 0
    readonly property color conditionColor: AppTheme.isDark ? AppTheme.secondaryGrey : "#FF1E2025"
    readonly property var conditions: plan ? [
        { "icon": "assets/icons/devices.svg", "value": String(plan.supportedDevices) },
        { "icon": "assets/icons/globe.svg",
          "value": (plan.callback.indexOf("legend") >= 0 || plan.callback.indexOf("premium") >= 0
                    ? "100" : "80") + "+" },
        { "icon": "assets/icons/shield.svg", "value": "" }
    ] : []

    implicitHeight: card.implicitHeight

    ContainerApp {
        id: card
        width: root.width
        isPrimary: true
        hasBorder: true
        hasShadow: root.isSelected
        radius: 8
        padding: PaddingApp.only({left: 16, right: 16, bottom: 12, top: root.topLabel === "" ? 12 : 0})

        child: Component {
            Column {
                spacing: 12

                Rectangle {
                    objectName: "subscriptionPlanInfoCardLabel"
                    visible: root.topLabel !== ""
                    width: labelText.implicitWidth + 16
                    height: labelText.implicitHeight + 8
                    radius: 4
                    color: AppTheme.theme.hintColor

                    // Square top corners: the chip hangs from the card's edge.
                    Rectangle {
                        width: parent.width
                        height: parent.radius
                        color: parent.color
                    }

                    TextApp {
                        id: labelText
                        anchors.centerIn: parent
                        text: root.topLabel
                        style: TextNumberStyle.Title
                        isPrimary: true
                    }
                }

                Item {
                    width: parent.width
                    implicitHeight: Math.max(left.implicitHeight, price.implicitHeight)

                    Column {
                        id: left
                        spacing: 12

                        SubscriptionPlanTitle {
                            type: root.plan ? root.plan.type : undefined
                            useHintColor: true
                            showIcon: true
                        }

                        Row {
                            objectName: "subscriptionPlanInfoCardConditions"
                            height: 24
                            spacing: 8

                            Repeater {
                                model: root.conditions

                                Row {
                                    required property var modelData

                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4

                                    SvgIconApp {
                                        anchors.verticalCenter: parent.verticalCenter
                                        path: parent.modelData.icon
                                        color: root.conditionColor
                                    }

                                    TextApp {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: parent.modelData.value !== ""
                                        text: parent.modelData.value
                                        style: TextNumberStyle.Body
                                        color: root.conditionColor
                                    }
                                }
                            }
                        }
                    }

                    Row {
                        id: price
                        objectName: "subscriptionPlanInfoCardPrice"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        spacing: 12

                        Rectangle {
                            visible: root.plan !== undefined && root.plan !== null
                                     && root.plan.discountAmount > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: discountText.implicitWidth + 16
                            height: discountText.implicitHeight + 16
                            radius: 4
                            color: AppTheme.theme.hintColor

                            TextApp {
                                id: discountText
                                anchors.centerIn: parent
                                text: root.plan ? "-" + root.plan.discountAmount + "%" : ""
                                style: TextNumberStyle.Discount
                                isPrimary: true
                            }
                        }

                        Row {
                            anchors.bottom: parent.bottom
                            spacing: 4

                            TextApp {
                                objectName: "subscriptionPlanInfoCardAmount"
                                anchors.bottom: parent.bottom
                                text: String(root.shownPrice)
                                style: TextNumberStyle.Title
                            }

                            TextApp {
                                id: suffixText
                                objectName: "subscriptionPlanInfoCardSuffix"
                                anchors.bottom: parent.bottom
                                text: root.plan ? SubscriptionPopupTexts.suffix(root.plan.period,
                                                                                root._isRussian)
                                                : ""
                                style: TextNumberStyle.Body
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import VoveZaz

// What a plan kind gives, in a framed box of five rows divided by thin lines; it never scrolls.
//   type   the plan's kind (PlanCallbackType value)
ContainerApp {
    id: root
    objectName: "subscriptionPlanAdvantages"

    property var type

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    readonly property var rows: [
        { "icon": "assets/icons/infinity.svg",
          "text": _isRussian ? "Безлимитный трафик" : "Unlimited traffic" },
        { "icon": "assets/icons/mobile_block.svg",
          "text": _isRussian ? "Блокировка рекламы" : "Ad Blocker" },
        { "icon": "assets/icons/devices.svg",
          "text": SubscriptionPopupTexts.advantageDevices(type, _isRussian) },
        { "icon": "assets/icons/globe.svg",
          "text": _isRussian ? "Более 100 серверов" : "More than 100 servers" },
        { "icon": "assets/icons/shield.svg",
          "text": _isRussian ? "Антиглушилка - всегда в сети" : "Whitelist server - always online" }
    ]

    isPrimary: true
    hasBorder: true
    radius: 8

    child: Component {
        Column {
            id: list
            objectName: "subscriptionPlanAdvantageRows"

            Repeater {
                model: root.rows

                Column {
                    id: row

                    required property var modelData
                    required property int index

                    width: list.width

                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: AppTheme.theme.focusColor
                    }

                    Item {
                        width: parent.width
                        height: Math.max(40, label.implicitHeight) + 16

                        SvgIconApp {
                            id: icon
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            size: 40
                            path: row.modelData.icon
                        }

                        TextApp {
                            id: label
                            objectName: "subscriptionPlanAdvantage_" + row.index
                            x: icon.x + icon.width + 16
                            width: parent.width - x - 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.text
                            style: TextNumberStyle.Title
                        }
                    }
                }
            }
        }
    }
}

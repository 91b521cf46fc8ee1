import QtQuick
import QtQuick.Layouts
import VoveZaz

// The plan of the account and what is left of it, its renewal or expiry date and the button
// to the subscription pages.
//   horizontalPadding  inset left and right
Item {
    id: root
    objectName: "subscriptionStatus"

    property real horizontalPadding: 0
    readonly property color textColor: "#FFFDFDFD"
    readonly property var plan: SubscriptionInfoCubit.state.plan

    implicitWidth: column.implicitWidth + 2 * horizontalPadding
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        x: root.horizontalPadding
        width: Math.max(0, root.width - 2 * root.horizontalPadding)
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            SvgIconApp {
                Layout.alignment: Qt.AlignVCenter
                path: "assets/icons/account.svg"
                color: root.textColor
            }
            Item {
                implicitWidth: 10
            }
            PlanName {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                type: root.plan ? root.plan.type : undefined
                textStyle: TextNumberStyle.Title
                color: root.textColor
            }
            TextApp {
                objectName: "subscriptionStatusValue"
                Layout.alignment: Qt.AlignVCenter
                text: AccountCardTexts.statusValueOf(SubscriptionInfoCubit.state,
                                                     AppLocalizations.current.localeName)
                style: TextNumberStyle.Title
                color: root.textColor
            }
        }
        SubscriptionChangeDate {
            Layout.fillWidth: true
        }
        Item {
            implicitHeight: 8
        }
        AccountCardSubscriptionButton {
            Layout.alignment: Qt.AlignLeft
        }
    }
}

import QtQuick
import VoveZaz

// The plan inside the connect button: its name and what is left of it; on a free plan with a
// limited allowance also the traffic bar. Nothing before the plan is known.
Item {
    id: root
    objectName: "subscriptionInfo"

    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property var traffic: SubscriptionInfoCubit.state.trafficInfo
    readonly property bool hasPlan: plan !== null && plan !== undefined
    readonly property bool showsTraffic: hasPlan && SubscriptionInfoCubit.state.isFreePlan
                                         && !!traffic && traffic.isLimited

    visible: hasPlan
    implicitHeight: hasPlan ? column.implicitHeight * column.scale : 0

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        transformOrigin: Item.Top
        scale: implicitWidth > root.width && implicitWidth > 0 ? root.width / implicitWidth : 1

        Row {
            objectName: "planRow"
            anchors.horizontalCenter: parent.horizontalCenter

            PlanName {
                anchors.verticalCenter: parent.verticalCenter
                type: root.hasPlan ? root.plan.type : undefined
                textStyle: TextNumberStyle.Title
                useHintColor: true
            }

            SubscriptionLeft {
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        AvailableTrafficIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.showsTraffic
            width: root.width * 0.65
            value: root.showsTraffic ? root.traffic.availableFraction : undefined
        }
    }
}

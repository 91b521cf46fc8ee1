import QtQuick
import VoveZaz

// The account at a glance on the desktop subscription screen: plan and what is left of it,
// renewal, the white-list traffic (only with such an allowance), the devices and the account
// entry, one under the other between dark lines. Its colours are fixed: the card is dark in
// both themes.
// Items: "subscriptionStatus", "whiteListTrafficData", "devicesInfo", "authButton" and the
// lines "accountCardSeparator".
Item {
    id: root
    objectName: "accountCard"

    readonly property bool hasWhiteList: SubscriptionInfoCubit.state.whiteListTrafficInfo
                                         !== undefined
                                         && SubscriptionInfoCubit.state.whiteListTrafficInfo
                                         !== null

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 32

    ContainerApp {
        id: box
        objectName: "accountCardBox"
        anchors.fill: parent
        color: "#FF2E3139"
        hasShadow: true
        radius: 8
    }

    Column {
        id: column
        y: 16
        width: root.width

        SubscriptionStatus {
            width: parent.width
            horizontalPadding: 16
        }
        Separator {}
        WhiteListTrafficData {
            visible: root.hasWhiteList
            width: parent.width
            horizontalPadding: 16
            textColor: "#FFFDFDFD"
            showResetDate: false
            showIncreaseButton: true
            // The card is dark grey in either theme, where the dark theme's page colour all but
            // vanishes: the track is the light theme's page colour in both.
            indicatorColor: AppTheme.nearWhite
        }
        Separator {
            visible: root.hasWhiteList
        }
        DevicesInfo {
            width: parent.width
            horizontalPadding: 16
            isExpanded: false
        }
        Separator {}
        AuthButton {
            width: parent.width
            horizontalPadding: 16
        }
    }

    // A 2 px line across the card with 16 above and below.
    component Separator: Item {
        objectName: "accountCardSeparator"
        width: parent ? parent.width : 0
        height: 34

        Rectangle {
            y: 16
            width: parent.width
            height: 2
            color: "#FF1E2025"
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The traffic packages of the white-list server: the account's traffic, a line on what a
// package gives and the packages side by side. Leaving the screen puts the default selection
// back.
Item {
    id: screen
    objectName: "trafficScreen"

    property var routeArguments

    Component.onDestruction: PurchaseCubit.startResetState()

    // After the first frame; the packages are loaded only once per run.
    Timer {
        interval: 0
        running: true
        onTriggered: PurchaseCubit.startLoadWhiteListPackages()
    }

    Flickable {
        id: scroller
        objectName: "trafficScroll"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        ScrollBar.vertical: ScrollBarApp {}

        Column {
            id: content
            x: 16
            y: 20
            width: scroller.width - 32

            ScreenHeader {
                objectName: "trafficHeader"
                width: parent.width
                title: AppLocalizations.current.pick("Traffic", "Трафик")
                closeAction: () => AppRouter.pop()
            }
            Item {
                width: 1
                height: 32
            }
            WhiteListTrafficData {
                width: parent.width
                showIncreaseButton: false
                showResetDate: true
                horizontalPadding: 0
            }
            Item {
                width: 1
                height: 24
            }
            TextApp {
                objectName: "trafficDescription"
                width: parent.width
                text: AppLocalizations.current.pick(
                          "Buy a traffic package and use it without daily limits or keeping track of the clock: The gigabytes are yours until they run out.",
                          "Купите пакет трафика — и тратьте без суточных лимитов, и оглядки на часы: гигабайты ваши, пока не закончатся.")
            }
            Item {
                width: 1
                height: 24
            }
            PackageList {
                width: parent.width
            }
        }
    }
}

import QtQuick
import VoveZaz

// The main page: the connect button with its status, the banner and the selected server on the
// left; the server list (or the white-list limit notice) in the right pane. Start-up and the
// reactions to the holders' transitions belong to the app run (HomeScreenFlow, which
// HomeScreenStarter starts).
Item {
    id: screen
    objectName: "homeScreen"

    property var routeArguments

    HomeScreenStarter {}

    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
    }

    AdaptiveScreenContainer {
        objectName: "homeContainer"
        anchors.fill: parent
        isScrollable: false
        child: Component {
            ViewWithMainVpnButton {}
        }
    }
}

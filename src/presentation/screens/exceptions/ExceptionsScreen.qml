import QtQuick
import VoveZaz

// The split-tunnel page: the outbound choice, the sentence on it, the restart notice, then the
// websites column and, beside it, the applications column. Both columns show the lists of the
// selected outbound.
Item {
    id: screen
    objectName: "exceptionsScreen"

    property var routeArguments

    ExceptionsScreenFlow {
        id: flow
    }

    // After the first frame: the running applications the add popup offers.

    Column {
        id: top
        objectName: "exceptionsTop"
        y: 16
        x: 24
        width: screen.width - 48
        spacing: 16

        ExceptionOutboundTypeSelectRow {
            anchors.horizontalCenter: parent.horizontalCenter
        }

        ExceptionHintText {
            width: parent.width
        }

        NeedReconnectVpnHint {
            width: parent.width
        }
    }

    AdaptiveScreenContainer {
        id: container
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        child: Component {
            ExceptionTypeSection {
                isWebsites: true
            }
        }
        sidePane: Component {
            ExceptionTypeSection {
                isWebsites: false
            }
        }
    }

    // Runs after this turn of the event loop and never after the view is gone (a deferred call
    // of a method would reach a destroyed object).
    Timer {
        id: openLater
        interval: 0
        running: true
        onTriggered: flow.open()
    }
}

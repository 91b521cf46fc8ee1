import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The round connect button of the home page with the ring around it and, inside, the session
// time, the status pill, the action word and the plan with what is left of it. Presses and the
// button's own reactions are ConnectButtonFlow's; the button is enabled only while
// servers are listed, whether or not a search in the list matches any of them.
Item {
    id: root
    objectName: "buttonConnectVpn"

    readonly property int status: VpnCubit.state.status
    readonly property bool isConnected: VpnCubit.state.isConnected
    readonly property bool isConnecting: VpnCubit.state.isConnecting
    readonly property bool networkError: NetworkErrorCubit.state.shouldUpdateData
    readonly property bool serversEmpty: !ServerCubit.state.hasServers
    // The session time, taken only while the button can be seen: a new one comes every second,
    // and a window in the tray (or a page kept behind another one) would lay its text out again
    // each time for nobody. It is current again as soon as it shows.
    property var sessionDuration: null
    Binding {
        target: root
        property: "sessionDuration"
        when: root.visible && root.Window.visibility !== Window.Hidden
              && root.Window.visibility !== Window.Minimized
        value: VpnCubit.sessionDuration
        restoreMode: Binding.RestoreNone
    }
    // Landscape: a share of the window's height; portrait: of its width.
    readonly property real windowWidth: Window.width
    readonly property real windowHeight: Window.height
    readonly property real size: Math.min(windowWidth >= windowHeight ? 0.55 * windowHeight
                                                                      : 0.85 * windowWidth,
                                          width, height)

    ConnectButtonFlow {
        id: flow
    }

    // Once, after the first frame.
    property bool _framed: false
    Connections {
        target: root.Window.window
        enabled: !root._framed
        function onFrameSwapped() {
            root._framed = true
            flow.firstFrameShown()
        }
    }

    Item {
        id: circleBox
        objectName: "connectCircle"
        anchors.centerIn: parent
        width: root.size
        height: root.size

        AbstractButton {
            id: button
            objectName: "connectVpnButton"
            anchors.fill: parent
            anchors.margins: 8
            enabled: !root.serversEmpty
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            onClicked: flow.press()
            Keys.onReturnPressed: flow.press()
            Keys.onEnterPressed: flow.press()

            readonly property bool focused: visualFocus

            background: Rectangle {
                objectName: "connectVpnFace"
                radius: width / 2
                color: button.focused ? AppTheme.theme.focusColor : AppTheme.theme.primaryColor
            }

            Column {
                id: content
                objectName: "connectVpnContent"
                anchors.centerIn: parent
                width: parent.width - 16
                readonly property var textColor: button.focused
                                                 ? (AppTheme.isDark ? "#c3c2bd" : "#2e3139")
                                                 : undefined

                // The session time, or the reserved space for it.
                Item {
                    objectName: "sessionTimeBox"
                    anchors.horizontalCenter: parent.horizontalCenter
                    readonly property bool shown: root.isConnected
                                                  && root.sessionDuration !== null
                                                  && root.sessionDuration !== undefined
                    width: shown ? timer.implicitWidth : 1
                    height: shown ? timer.implicitHeight + 8 : 20

                    CountdownTimerRow {
                        id: timer
                        objectName: "sessionTime"
                        visible: parent.shown
                        duration: parent.shown ? Math.floor(root.sessionDuration / 1000) : 0
                    }
                }

                SvgIconApp {
                    objectName: "connectUpdateIcon"
                    visible: root.networkError
                    anchors.horizontalCenter: parent.horizontalCenter
                    path: "assets/icons/update.svg"
                    color: content.textColor
                }

                ConnectionStatusIndicator {
                    visible: !root.networkError
                    anchors.horizontalCenter: parent.horizontalCenter
                    status: root.status
                    serversEmpty: root.serversEmpty
                    stillConnecting: VpnCubit.state.isStillConnecting
                }

                ActionText {
                    width: parent.width
                    status: root.status
                    networkError: root.networkError
                    serversEmpty: root.serversEmpty
                    color: content.textColor
                }

                SubscriptionInfo {
                    width: parent.width
                }

                Item {
                    width: 1
                    height: 32
                }
            }
        }

        PulsingCircle {
            anchors.fill: parent
            notConnected: !root.isConnected
            connected: root.isConnected
            busy: root.isConnecting && !root.networkError ? true : root.serversEmpty
        }
    }
}

import QtQuick
import VoveZaz

// The status pill inside the connect button: the shield (crossed and red unless connected)
// and "Protected" / "Unprotected" / "Connecting" (or "Still connecting"), on a gradient with a
// gradient outline. Invisible while no server is listed.
//   status           VpnStatus value (0 disconnected, 1 connecting, 2 connected)
//   serversEmpty     the filtered server list is empty
//   stillConnecting  the attempt has gone on for long: "Still connecting"
Item {
    id: root
    objectName: "connectionStatusIndicator"

    property int status: 0
    property bool serversEmpty: false
    property bool stillConnecting: false

    readonly property bool isConnected: status === 2
    readonly property string text: ConnectButtonTexts.statusText(
                                        status, false, AppLocalizations.current.isRussian,
                                        stillConnecting)

    opacity: serversEmpty ? 0 : 1
    implicitWidth: outline.width
    implicitHeight: outline.height + 8

    // The outline: the hint colour (connected) or the focus colour at the top, the focus
    // colour at the bottom.
    Rectangle {
        id: outline
        objectName: "statusOutline"
        width: row.implicitWidth + 32 + 2
        height: row.implicitHeight + 8 + 2
        radius: 4
        gradient: Gradient {
            GradientStop {
                position: 0
                color: root.isConnected ? AppTheme.theme.hintColor : AppTheme.theme.focusColor
            }
            GradientStop {
                position: 1
                color: AppTheme.theme.focusColor
            }
        }

        Rectangle {
            objectName: "statusFill"
            anchors.fill: parent
            anchors.margins: 1
            radius: 4
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: AppTheme.theme.primaryColor
                }
                GradientStop {
                    position: 1
                    color: AppTheme.theme.focusColor
                }
            }

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8

                SvgIconApp {
                    objectName: "statusShield"
                    anchors.verticalCenter: parent.verticalCenter
                    path: root.isConnected ? "assets/icons/shield.svg"
                                           : "assets/icons/shield_crossed.svg"
                    isAccent: !root.isConnected
                }

                TextApp {
                    objectName: "statusText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.text
                    style: TextNumberStyle.H3
                }
            }
        }
    }
}

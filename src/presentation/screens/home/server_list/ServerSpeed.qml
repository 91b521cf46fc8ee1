import QtQuick
import VoveZaz

// The right end of a server row: the rocket of the best server, the speed and, on a white-list
// row while its traffic is known, the traffic left of the limit with a ring.
//   server          ServerModel value
//   isBest          the row is the best server's
//   isQuickConnect  the row is the quick-connect row (no rocket: its icon is one already)
Row {
    id: root
    objectName: "serverSpeed"

    property var server
    property bool isBest: false
    property bool isQuickConnect: false

    readonly property var traffic: SubscriptionInfoCubit.state.whiteListTrafficInfo
    // The unit as the speed shows it, in capitals: made once, not again for each server the row
    // shows while a search changes it.
    readonly property string unit: AppLocalizations.current.pick(" mbps", " Мбит/с").toUpperCase()
    readonly property bool showsTraffic: !!server && server.isWhiteList && !!traffic

    layoutDirection: Qt.LeftToRight
    spacing: 8

    SvgIconApp {
        objectName: "serverSpeedRocket"
        visible: root.isBest && !root.isQuickConnect
        anchors.verticalCenter: parent.verticalCenter
        path: "assets/icons/rocket.svg"
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter

        TextApp {
            objectName: "serverSpeedText"
            anchors.right: parent.right
            text: root.server ? root.server.speed + root.unit : ""
            style: TextNumberStyle.H3
        }

        Row {
            objectName: "serverSpeedTraffic"
            visible: root.showsTraffic
            anchors.right: parent.right
            spacing: 8

            TextApp {
                objectName: "serverSpeedTrafficText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.showsTraffic
                      ? root.traffic.usedTraffic + "/" + root.traffic.trafficLimit
                        + AppLocalizations.current.pick(" GB", " ГБ")
                      : ""
                style: TextNumberStyle.Body
            }

            // A canvas rather than a Shape: it is clipped with the list in every renderer.
            Canvas {
                id: ring
                objectName: "serverSpeedRing"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20

                readonly property real value: root.showsTraffic
                                              ? Math.max(0, Math.min(1, root.traffic.availableFraction))
                                              : 0
                readonly property color trackColor: AppTheme.theme.focusColor
                readonly property color indicatorColor: AppTheme.accentRed

                onValueChanged: requestPaint()
                onTrackColorChanged: requestPaint()

                onPaint: {
                    const context = getContext("2d")
                    context.reset()
                    context.lineWidth = 2
                    context.strokeStyle = trackColor
                    context.beginPath()
                    context.arc(10, 10, 9, 0, 2 * Math.PI)
                    context.stroke()
                    if (value > 0) {
                        context.strokeStyle = indicatorColor
                        context.beginPath()
                        context.arc(10, 10, 9, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * value)
                        context.stroke()
                    }
                }
            }
        }
    }
}

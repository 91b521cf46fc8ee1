import QtQuick
import QtQuick.Shapes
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
            text: root.server ? (root.server.speed
                                 + AppLocalizations.current.pick(" mbps", " Мбит/с")).toUpperCase()
                              : ""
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

            Shape {
                id: ring
                antialiasing: true
                objectName: "serverSpeedRing"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20

                readonly property real value: root.showsTraffic
                                              ? Math.max(0, Math.min(1, root.traffic.availableFraction))
                                              : 0

                ShapePath {
                    strokeColor: AppTheme.theme.focusColor
                    strokeWidth: 2
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 10
                        centerY: 10
                        radiusX: 9
                        radiusY: 9
                        startAngle: 0
                        sweepAngle: 360
                    }
                }

                ShapePath {
                    strokeColor: AppTheme.accentRed
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc {
                        centerX: 10
                        centerY: 10
                        radiusX: 9
                        radiusY: 9
                        startAngle: -90
                        sweepAngle: 360 * ring.value
                    }
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// What the splash page draws, with none of the app behind it: the turning ring (its five glow
// bands and the border) and the two texts of the logo, in the dark theme's colours and the
// system's default font. Loaded by bench_splash_look, the floor's host with this root: what the
// splash's look costs on its own.
Rectangle {
    id: screen
    color: "#1e2025"

    readonly property real side: width > height ? height * 0.55 : width * 0.85
    readonly property color greyColor: "#fdfdfd"
    readonly property color redColor: "#ff0633"

    Item {
        id: ring
        anchors.centerIn: parent
        width: screen.side
        height: screen.side
        readonly property real radius: Math.max(0, Math.min(width, height) / 2 - 12)

        Repeater {
            model: [[20, 0.08], [16, 0.12], [12, 0.18], [8, 0.3], [4, 0.45]]
            delegate: Shape {
                id: bandShape
                required property var modelData
                anchors.fill: parent
                opacity: modelData[1]

                ShapePath {
                    id: band
                    readonly property real half: bandShape.modelData[0] / 2
                    strokeColor: "transparent"
                    fillRule: ShapePath.OddEvenFill
                    fillGradient: ConicalGradient {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        angle: 0
                        GradientStop { position: 0; color: screen.greyColor }
                        GradientStop { position: 0.25; color: screen.redColor }
                        GradientStop { position: 0.5; color: screen.greyColor }
                        GradientStop { position: 0.75; color: screen.redColor }
                        GradientStop { position: 1; color: screen.greyColor }
                    }
                    startX: ring.width / 2 + ring.radius + band.half
                    startY: ring.height / 2
                    PathAngleArc {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        radiusX: ring.radius + band.half
                        radiusY: ring.radius + band.half
                        startAngle: 0
                        sweepAngle: 360
                    }
                    PathMove {
                        x: ring.width / 2 + Math.max(0, ring.radius - band.half)
                        y: ring.height / 2
                    }
                    PathAngleArc {
                        centerX: ring.width / 2
                        centerY: ring.height / 2
                        radiusX: Math.max(0, ring.radius - band.half)
                        radiusY: Math.max(0, ring.radius - band.half)
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 2 * ring.radius + 8
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 8
            border.color: screen.greyColor
        }

        NumberAnimation on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 2

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "ZODO"
            color: "#fdfdfd"
            font.pixelSize: 44
        }
        Item {
            width: vpn.implicitHeight
            height: vpn.implicitWidth
            anchors.verticalCenter: parent.verticalCenter

            Text {
                id: vpn
                anchors.centerIn: parent
                text: "VPN"
                color: "#fdfdfd"
                font.pixelSize: 18
                rotation: 270
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import VoveZaz

// The first page: the logo inside the turning ring while the start sequence runs
// (SplashScreenFlow), which then replaces the page with sign-in or home. No text, button or
// progress value.
Item {
    id: screen
    objectName: "splashScreen"

    property var routeArguments

    // The ring's square: 55 % of the height in a landscape window, else 85 % of the width.
    readonly property real side: width > height ? height * 0.55 : width * 0.85

    SplashScreenFlow {
        id: flow
    }

    Component.onCompleted: flow.startAfterFirstFrame(screen)

    SplashRing {
        id: ring
        objectName: "splashRing"
        anchors.centerIn: parent
        width: screen.side
        height: screen.side
    }

    LogoTitle {
        id: logo
        objectName: "splashLogo"
        anchors.centerIn: parent
        // Scaled to fit a square of half the ring's side.
        scale: implicitWidth > 0 && implicitHeight > 0
               ? Math.min(screen.side / 2 / implicitWidth, screen.side / 2 / implicitHeight)
               : 1
    }

    // The ring of a busy, not connected state: a grey border with a glow that alternates grey
    // and red around it, the pattern turning once every 1200 ms for as long as the page shows.
    // The circles are symmetric, so turning the drawn picture turns the colour sweep.
    component SplashRing: Item {
        id: ringRoot

        readonly property color greyColor: AppTheme.theme.disabledColor
        readonly property color redColor: AppTheme.accentRed
        readonly property real radius: Math.max(0, Math.min(width, height) / 2 - 12)

        // The blurred glow: wide faint bands under narrower stronger ones, each a band around
        // the circle filled with the grey-red sweep.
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
                        centerX: ringRoot.width / 2
                        centerY: ringRoot.height / 2
                        angle: 0
                        GradientStop { position: 0; color: ringRoot.greyColor }
                        GradientStop { position: 0.25; color: ringRoot.redColor }
                        GradientStop { position: 0.5; color: ringRoot.greyColor }
                        GradientStop { position: 0.75; color: ringRoot.redColor }
                        GradientStop { position: 1; color: ringRoot.greyColor }
                    }
                    startX: ringRoot.width / 2 + ringRoot.radius + band.half
                    startY: ringRoot.height / 2
                    PathAngleArc {
                        centerX: ringRoot.width / 2
                        centerY: ringRoot.height / 2
                        radiusX: ringRoot.radius + band.half
                        radiusY: ringRoot.radius + band.half
                        startAngle: 0
                        sweepAngle: 360
                    }
                    PathMove {
                        x: ringRoot.width / 2 + Math.max(0, ringRoot.radius - band.half)
                        y: ringRoot.height / 2
                    }
                    PathAngleArc {
                        centerX: ringRoot.width / 2
                        centerY: ringRoot.height / 2
                        radiusX: Math.max(0, ringRoot.radius - band.half)
                        radiusY: Math.max(0, ringRoot.radius - band.half)
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
            }
        }

        // The border, 8 wide, in the grey of the busy state.
        Rectangle {
            anchors.centerIn: parent
            width: 2 * ringRoot.radius + 8
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 8
            border.color: ringRoot.greyColor
        }

        // A plain animation, not an animator: an animator's job outlives a page dropped while
        // the window is hidden and keeps waking the process 60 times a second.
        NumberAnimation on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            // Not while the window is hidden or minimised: nobody sees it, and it would tick on
            // a timer.
            running: ringRoot.visible && ringRoot.Window.visibility !== Window.Hidden
                     && ringRoot.Window.visibility !== Window.Minimized
        }
    }
}

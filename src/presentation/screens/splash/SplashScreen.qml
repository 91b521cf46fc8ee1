import QtQuick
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

        Canvas {
            id: canvas
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const size = Math.min(width, height)
                const cx = width / 2
                const cy = height / 2
                const radius = size / 2 - 12
                if (radius <= 0)
                    return
                const glow = ctx.createConicalGradient(cx, cy, 0)
                const stops = [0, 0.25, 0.5, 0.75, 1.0]
                for (let i = 0; i < stops.length; ++i)
                    glow.addColorStop(stops[i], i % 2 === 0 ? ringRoot.greyColor : ringRoot.redColor)
                ctx.strokeStyle = glow
                // Blurred glow: wide faint strokes under narrower stronger ones.
                const passes = [[20, 0.08], [16, 0.12], [12, 0.18], [8, 0.3], [4, 0.45]]
                for (const pass of passes) {
                    ctx.globalAlpha = pass[1]
                    ctx.lineWidth = pass[0]
                    ctx.beginPath()
                    ctx.arc(cx, cy, radius, 0, Math.PI * 2)
                    ctx.stroke()
                }
                ctx.globalAlpha = 1
                ctx.lineCap = "round"
                ctx.lineWidth = 8
                ctx.strokeStyle = ringRoot.greyColor
                ctx.beginPath()
                ctx.arc(cx, cy, radius, 0, Math.PI * 2)
                ctx.stroke()
            }
        }

        onGreyColorChanged: canvas.requestPaint()
        onRedColorChanged: canvas.requestPaint()
        onWidthChanged: canvas.requestPaint()
        onHeightChanged: canvas.requestPaint()

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: ringRoot.visible
        }
    }
}

import QtQuick
import VoveZaz

// The animated ring of the connect button (and of the splash page): three full circles, two
// glows and the border, whose colour sweeps turn once per period. Connected turns every 4 s,
// busy every 1.2 s; otherwise it stands still. It never takes pointer events.
//   notConnected, connected, busy   the three flags
Item {
    id: root
    objectName: "pulsingCircle"

    property bool notConnected: true
    property bool connected: false
    property bool busy: false

    readonly property bool moving: connected || busy
    readonly property int period: connected ? 4000 : busy ? 1200 : 3600000
    // 0..1: how far the pattern has turned in this period.
    property real value: 0

    enabled: false

    onPeriodChanged: {
        if (turn.running)
            turn.restart()
    }

    NumberAnimation {
        id: turn
        objectName: "pulsingCircleTurn"
        target: root
        property: "value"
        from: 0
        to: 1
        duration: root.period
        loops: Animation.Infinite
        // Only where it can be seen: not on a page kept behind another one, not in a window gone
        // to the tray or minimised (it would tick 60 times a second for nobody).
        running: root.moving && root.visible && root.Window.visibility !== Window.Hidden
                 && root.Window.visibility !== Window.Minimized
    }

    // The pattern is symmetric about the centre, so turning the sweeps is turning the picture:
    // it is painted once per look and rotated on every frame.
    Canvas {
        id: canvas
        objectName: "pulsingCircleCanvas"
        // Room around the ring for the glow, which a tight square would cut off.
        readonly property real ring: Math.min(root.width, root.height)
        anchors.centerIn: parent
        width: ring + 32
        height: width
        // In whole steps of what the turn covers in a thirtieth of a second: the soft sweeps
        // look the same, and the software renderer repaints the ring's square half as often.
        readonly property real step: 360 * 1000 / 30 / root.period
        rotation: Math.floor(root.value * 360 / step) * step
        renderStrategy: Canvas.Cooperative
        // Drawn only once it holds a picture: the texture of a canvas not yet painted can show
        // as a black square for a frame where the connect button belongs.
        property bool hasPainted: false
        opacity: hasPainted ? 1 : 0
        onPainted: hasPainted = true

        readonly property color disabledColor: AppTheme.theme.disabledColor
        readonly property bool calm: root.connected || root.busy
        readonly property real sigma: root.connected ? 6 : 4

        onDisabledColorChanged: requestPaint()
        onCalmChanged: requestPaint()
        onSigmaChanged: requestPaint()
        onRingChanged: requestPaint()

        function sweep(ctx, colors, stops) {
            const g = ctx.createConicalGradient(width / 2, height / 2, 0)
            for (let i = 0; i < stops.length; ++i)
                g.addColorStop(stops[i], colors[i])
            return g
        }

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const red = AppTheme.accentRed
            const dim = disabledColor
            const faintRed = Qt.rgba(red.r, red.g, red.b, 120 / 255)
            const glowColors = calm ? [dim, red, dim, red, dim]
                                    : [faintRed, faintRed, faintRed, faintRed, faintRed]
            const borderColors = calm ? [dim, dim, dim, dim, dim] : [red, red, red, red, red]
            const glowStops = [0, 0.25, 0.5, 0.75, 1.0]
            const borderStops = [0, 0.3, 0.5, 0.75, 1.0]
            const r = ring / 2 - 4
            const circle = function(lineWidth, style, blur, shadow) {
                ctx.save()
                ctx.lineWidth = lineWidth
                ctx.strokeStyle = style
                ctx.lineCap = "round"
                if (blur > 0) {
                    ctx.shadowBlur = blur
                    ctx.shadowColor = shadow
                }
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                ctx.stroke()
                ctx.restore()
            }
            circle(8, sweep(ctx, glowColors, glowStops), sigma * 2, calm ? dim : faintRed)
            circle(2, sweep(ctx, glowColors, glowStops), 8, calm ? red : faintRed)
            circle(8, sweep(ctx, borderColors, borderStops), 0, "transparent")
        }
    }
}

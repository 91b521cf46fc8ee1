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
    // each look is painted once and kept, and the picture is rotated on every frame.
    PulsingCirclePicture {
        id: picture
        objectName: "pulsingCirclePicture"
        anchors.centerIn: parent
        // Room around the ring for the glow, which a tight square would cut off.
        ring: Math.min(root.width, root.height)
        width: ring + 32
        height: width
        // In whole steps of what the turn covers in a thirtieth of a second: the soft sweeps
        // look the same, and the software renderer repaints the ring's square half as often.
        readonly property real step: 360 * 1000 / 30 / root.period
        rotation: Math.floor(root.value * 360 / step) * step
        calm: root.connected || root.busy
        sigma: root.connected ? 6 : 4
        dimColor: AppTheme.theme.disabledColor
        accentColor: AppTheme.accentRed
    }
}

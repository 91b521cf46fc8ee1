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
    // When the current period's turn began (Date.now()).
    property real _turnStart: 0

    enabled: false

    onPeriodChanged: {
        value = 0
        _turnStart = Date.now()
    }

    // The turn moves in steps: the picture is the same all round but for the glow's faint
    // sweeps, so the steps do not show, while an animation would have the window drawn again at
    // every vsync (with OpenGL, all of it each time). Connected, which lasts, turns ten steps a
    // second (9 degrees a step); busy, which is brief and turns three times as fast, fifteen.
    Timer {
        id: turn
        objectName: "pulsingCircleTurn"
        interval: root.connected ? 100 : 1000 / 15
        repeat: true
        // Only where it can be seen: not on a page kept behind another one, not in a window gone
        // to the tray or minimised.
        running: root.moving && root.visible && root.Window.visibility !== Window.Hidden
                 && root.Window.visibility !== Window.Minimized
        onRunningChanged: {
            if (running)
                root._turnStart = Date.now() - root.value * root.period
        }
        onTriggered: root.value = ((Date.now() - root._turnStart) % root.period) / root.period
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
        rotation: root.value * 360
        calm: root.connected || root.busy
        sigma: root.connected ? 6 : 4
        dimColor: AppTheme.theme.disabledColor
        accentColor: AppTheme.accentRed
    }
}

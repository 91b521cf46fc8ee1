import QtQuick
import QtQuick.Shapes
import VoveZaz

// The ring loader.
//   percent      integer shown inside as "40%" (undefined: no text)
//   isAccent     the percent text in red instead of the theme's hint colour
//   size         side of the square (undefined: 112 with a percent, 64 without)
//   strokeWidth  ring width (10 for the standard loader)
//   color        ring colour (undefined: red)
//   isSpinning   turns endlessly; without it the ring stands empty
//   percentStyle TextNumberStyle of the percent (H4; a narrower face reads larger in a small
//                ring)
// The standard loader: CircularProgressLoader { strokeWidth: 10; isSpinning: true }
Item {
    id: root
    objectName: "circularProgressLoader"

    property var percent: undefined
    property bool isAccent: false
    property var size: undefined
    property real strokeWidth: 10
    property var color: undefined
    property bool isSpinning: true
    property int percentStyle: TextNumberStyle.H4

    readonly property bool hasPercent: percent !== undefined && percent !== null
    readonly property real side: size !== undefined && size !== null ? size
                                                                     : hasPercent ? 112 : 64
    readonly property color ringColor: color !== undefined && color !== null ? color
                                                                             : AppTheme.accentRed

    implicitWidth: side
    implicitHeight: side

    Shape {
        id: ring
        objectName: "loaderRing"
        width: root.side
        height: root.side
        anchors.centerIn: parent
        visible: root.isSpinning

        ShapePath {
            strokeColor: root.ringColor
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.side / 2
                centerY: root.side / 2
                radiusX: Math.max(0, (root.side - root.strokeWidth) / 2)
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            // Not in a window gone to the tray or minimised: nobody sees it turn.
            running: root.isSpinning && root.visible && root.Window.visibility !== Window.Hidden
                     && root.Window.visibility !== Window.Minimized
        }
    }

    TextApp {
        id: percentText
        objectName: "loaderPercent"
        visible: root.hasPercent
        anchors.centerIn: parent
        text: root.hasPercent ? root.percent + "%" : ""
        style: root.percentStyle
        color: root.isAccent ? AppTheme.accentRed : AppTheme.theme.hintColor
        // Scaled down to fit inside the ring: 24 pixels of padding left and right in the
        // standard ring, less in a small one (the stroke and an eighth of the side).
        readonly property real padding: Math.min(24, root.strokeWidth + root.side / 8)
        scale: implicitWidth > 0 ? Math.min(1, Math.max(0, root.side - 2 * padding)
                                               / implicitWidth)
                                 : 1
    }
}

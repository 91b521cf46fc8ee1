import QtQuick
import QtQuick.Shapes
import VoveZaz

// The fixed frame over the strip's middle card with a rounded triangle pointing up at its
// bottom. The triangle keeps its shape but is drawn small enough to stay in the card's margin
// below the prize's value: at full size it would cover the value.
Item {
    id: marker
    objectName: "selectedItemMarker"

    width: 128
    height: 220

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accentRed
        radius: 8
    }

    Shape {
        id: triangle
        objectName: "selectedItemTriangle"
        width: 24
        height: 32
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        // 14 of the card's 14 px bottom margin.
        scale: 14 / 32
        transformOrigin: Item.Bottom

        readonly property real w: width
        readonly property real h: height

        ShapePath {
            strokeWidth: -1
            fillColor: AppTheme.accentRed
            startX: 3
            startY: triangle.h - 4.2
            PathArc { x: 6; y: triangle.h; radiusX: 3; radiusY: 3; direction: PathArc.Counterclockwise }
            PathLine { x: triangle.w - 6; y: triangle.h }
            PathArc { x: triangle.w - 3; y: triangle.h - 4.2; radiusX: 3; radiusY: 3; direction: PathArc.Counterclockwise }
            PathLine { x: triangle.w / 2 + 3; y: 6 }
            PathArc { x: triangle.w / 2 - 3; y: 6; radiusX: 3.3; radiusY: 3.3; direction: PathArc.Counterclockwise }
            PathLine { x: 3; y: triangle.h - 4.2 }
        }
    }
}

import QtQuick

// The girl-with-a-sphere picture with an element inside the sphere.
//   child       Component drawn in the sphere, scaled down into a square of 18% of the shorter
//               side (required)
//   alignmentX  horizontal placement of that square, -1 left edge to 1 right edge (popups use
//               -0.004); vertically it sits at 0.155
//   childRatio  the square's side as a share of the shorter side (0.18; up to 0.25, the
//               sphere's own width, for a figure that must read at a small size); the square
//               keeps its centre
// Fills the space it is given; the picture is a square of its shorter side in the middle.
Item {
    id: root
    objectName: "girlWithSphere"

    property Component child: null
    property real alignmentX: 0
    property real childRatio: 0.18

    readonly property real side: Math.min(width, height) * childRatio
    // The square's centre, where an 18 % square placed at 0.155 has it.
    readonly property real _baseSide: Math.min(width, height) * 0.18

    // The square picture, as large as the shorter side and in the middle: this item may be
    // wider than the picture (a frame that gives a picture its height only).
    readonly property real _pictureSide: Math.round(Math.min(width, height))

    Image {
        objectName: "girlWithSphereImage"
        anchors.centerIn: parent
        width: root._pictureSide
        height: root._pictureSide
        // Sized from this item, which a loader sizes before the picture is made, and not from
        // the picture's anchors, which apply one side at a time: a picture made for the width
        // alone would be made again at once, and the first would stay in the image cache,
        // whose clean-up then wakes the process every 30 s.
        sourceSize.width: root._pictureSide
        sourceSize.height: root._pictureSide
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/svg/girl_sphere.svg"
    }

    Item {
        id: square
        objectName: "girlWithSphereSquare"
        width: root.side
        height: root.side
        x: (root.width - root._baseSide) * (root.alignmentX + 1) / 2
           + (root._baseSide - width) / 2
        y: (root.height - root._baseSide) * (0.155 + 1) / 2 + (root._baseSide - height) / 2

        Loader {
            id: content
            anchors.centerIn: parent
            sourceComponent: root.child
            // Scaled down to fit, never up.
            scale: item && implicitWidth > 0 && implicitHeight > 0
                   ? Math.min(1, square.width / implicitWidth, square.height / implicitHeight)
                   : 1
        }
    }
}

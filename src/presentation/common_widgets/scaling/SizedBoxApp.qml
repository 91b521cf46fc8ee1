import QtQuick
import VoveZaz

// A box of a fixed size; both lengths pass the scale factor.
//   boxWidth, boxHeight   lengths (undefined: no constraint; that side follows the child)
//   child                 Component shown inside, sized to the box where the box is fixed
// (Item's own width/height are final in QML, hence the names.)
//   SizedBoxApp { boxHeight: 16 }     // a gap of 16
Item {
    id: root
    objectName: "sizedBoxApp"

    property var boxWidth: undefined
    property var boxHeight: undefined
    property Component child: null

    readonly property var scaledWidth: ScaleFactor.scaled(boxWidth)
    readonly property var scaledHeight: ScaleFactor.scaled(boxHeight)
    readonly property Item item: content.item as Item

    implicitWidth: scaledWidth !== undefined && scaledWidth !== null ? scaledWidth
                                                                     : content.implicitWidth
    implicitHeight: scaledHeight !== undefined && scaledHeight !== null ? scaledHeight
                                                                        : content.implicitHeight

    Loader {
        id: content
        sourceComponent: root.child
        width: root.scaledWidth !== undefined && root.scaledWidth !== null ? root.width
                                                                           : implicitWidth
        height: root.scaledHeight !== undefined && root.scaledHeight !== null ? root.height
                                                                              : implicitHeight
    }
}

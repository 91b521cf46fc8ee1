import QtQuick
import VoveZaz

// The themed box.
//   child          Component shown inside the padding (null: empty box)
//   width, height  set them as on any item; otherwise the child's size plus the padding
//   padding        PaddingApp.only({...}) / PaddingApp.symmetric({...}) (null: zero)
//   color          fill (undefined: the theme's primary colour with isPrimary, else its hint colour)
//   isPrimary      see color
//   hasBorder      1-pixel border: focus colour with isBorderFocus, else primary colour with
//                  isBorderPrimary, else the hint colour
//   isBorderPrimary, isBorderFocus   see hasBorder
//   isRedBorder    red border, with or without hasBorder
//   hasShadow      the shared shadow under the box
//   radius         corner radius (required)
// The child is clipped to the box (to its bounds: rounded clipping needs a shader).
Item {
    id: root
    objectName: "containerApp"

    property Component child: null
    property var padding: null
    property var color: undefined
    property bool isPrimary: false
    property bool hasBorder: false
    property bool isBorderPrimary: false
    property bool isBorderFocus: false
    property bool isRedBorder: false
    property bool hasShadow: false
    property real radius: 0

    readonly property var insets: PaddingApp.resolve(padding)
    readonly property color fillColor: color !== undefined && color !== null ? color
                                     : isPrimary ? AppTheme.theme.primaryColor
                                     : AppTheme.theme.hintColor
    readonly property bool showsBorder: isRedBorder || hasBorder
    readonly property color borderColor: isRedBorder ? AppTheme.accentRed
                                       : !hasBorder ? "transparent"
                                       : isBorderFocus ? AppTheme.theme.focusColor
                                       : isBorderPrimary ? AppTheme.theme.primaryColor
                                       : AppTheme.theme.hintColor
    readonly property Item item: content.item as Item

    implicitWidth: content.implicitWidth + insets.left + insets.right
    implicitHeight: content.implicitHeight + insets.top + insets.bottom

    Rectangle {
        objectName: "containerShadow"
        visible: root.hasShadow
        x: -1
        y: 3
        width: parent.width + 2
        height: parent.height + 2
        radius: root.radius + 1
        color: Qt.rgba(0, 0, 0, 100 / 255)
    }

    Rectangle {
        id: box
        objectName: "containerBox"
        anchors.fill: parent
        radius: root.radius
        color: root.fillColor
        border.width: root.showsBorder ? 1 : 0
        border.color: root.borderColor
        clip: true

        Loader {
            id: content
            objectName: "containerChild"
            x: root.insets.left
            y: root.insets.top
            width: Math.max(0, root.width - root.insets.left - root.insets.right)
            height: Math.max(0, root.height - root.insets.top - root.insets.bottom)
            sourceComponent: root.child
        }
    }
}

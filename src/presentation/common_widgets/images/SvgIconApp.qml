import QtQuick
import VoveZaz

// Every tinted icon.
//   path        asset path such as "assets/icons/close.svg" (required)
//   size        width and height (default 24)
//   color       tint; wins over every flag (undefined: not given)
//   isAccent    tint red
//   isGrey      tint grey, in the dark theme only
//   isPrimary   the theme's primary colour instead of its hint colour
//   keepColors  draw the picture in its own colours
//   cached      keep the picture in the image cache for the next icon of the same source
//               (default); a picture shown once and soon dropped is better left out, as the
//               cache's clean-up of dropped pictures wakes the process every 30 s
Item {
    id: root
    objectName: "svgIconApp"

    property string path
    property real size: 24
    property bool isAccent: false
    property bool isPrimary: false
    property bool isGrey: false
    property bool keepColors: false
    property bool cached: true
    property var color: undefined

    readonly property color tint: {
        if (color !== undefined && color !== null)
            return color
        if (isAccent)
            return AppTheme.accentRed
        if (isGrey && AppTheme.isDark)
            return AppTheme.secondaryGrey
        return isPrimary ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
    }
    readonly property url source: picture.source

    implicitWidth: size
    implicitHeight: size

    Image {
        id: picture
        objectName: "svgIconImage"
        anchors.fill: parent
        sourceSize.width: Math.round(root.size)
        sourceSize.height: Math.round(root.size)
        fillMode: Image.Stretch
        cache: root.cached
        // Nothing is drawn before the icon has a size (a row lays out its icon after making
        // it): a picture made at the drawing's own size and dropped a moment later would stay
        // in the image cache, whose clean-up then wakes the process every 30 s.
        source: root.path === "" || Math.round(root.size) < 1 ? ""
              : root.keepColors ? "qrc:/" + root.path
              : AppTheme.tintedIconSource(root.path, root.tint)
    }
}

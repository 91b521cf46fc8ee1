import QtQuick
import VoveZaz

// The 24-pixel picture of a rule: an application's own icon, the fallback icon when its bytes
// are no picture, a globe for a website.
Item {
    id: root
    objectName: "exceptionIcon"

    property var entry

    readonly property string source: ExceptionsView.iconSource(entry)

    implicitWidth: 24
    implicitHeight: 24

    Image {
        objectName: "exceptionIconImage"
        visible: root.source !== ""
        anchors.fill: parent
        sourceSize.width: 48
        sourceSize.height: 48
        source: root.source
    }

    SvgIconApp {
        objectName: "exceptionIconFallback"
        visible: root.source === ""
        path: ExceptionsView.isApp(root.entry) ? ExceptionsView.fallbackIcon(AppTheme.isDark)
                                               : "assets/icons/globe.svg"
    }
}

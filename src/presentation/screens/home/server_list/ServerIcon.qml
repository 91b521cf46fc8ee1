import QtQuick
import VoveZaz

// A server's own picture: the fixed picture of a white-list or gaming server, else its flag
// (web address with the bundled flag as fallback, or Base64 SVG), the red globe when it cannot
// be drawn.
//   server   ServerModel value
//   size     side of the square (24)
Item {
    id: root
    objectName: "serverIcon"

    property var server
    property real size: 24

    readonly property string asset: server ? server.iconAsset : ""
    // Built from the server itself, so its icon's text (an address or a whole picture in Base64)
    // is not copied into a script string each time the row shows another server.
    readonly property var built: server && asset === "" ? ServerListFlow.iconOf(server) : null
    readonly property bool isGlobe: built !== null && built.accent

    implicitWidth: size
    implicitHeight: size

    SvgIconApp {
        objectName: "serverIconAsset"
        visible: root.asset !== "" || root.isGlobe
        anchors.centerIn: parent
        size: root.size
        keepColors: !root.isGlobe
        isAccent: root.isGlobe
        path: root.isGlobe ? "assets/icons/globe.svg" : root.asset
    }

    Image {
        id: picture
        objectName: "serverIconImage"
        visible: root.built !== null && !root.isGlobe && status !== Image.Error
        anchors.fill: parent
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        fillMode: Image.PreserveAspectFit
        source: root.built && !root.isGlobe ? root.built.source : ""
    }

    Image {
        objectName: "serverIconFallback"
        visible: root.built !== null && !root.isGlobe && picture.status === Image.Error
        anchors.fill: parent
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        fillMode: Image.PreserveAspectFit
        source: visible ? root.built.fallbackSource : ""
    }
}

import QtQuick
import VoveZaz

// The app's icon, the light drawing in the dark theme.
//   size    width and height (required)
//   radius  corner radius (required)
Item {
    id: root
    objectName: "appIcon"

    property real size: 0
    property real radius: 0

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        // Rounded outline only: the picture is contained in the square, so its corners rarely
        // reach past the radius; clipping to a rounded shape would need a shader.
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        clip: true

        Image {
            objectName: "appIconImage"
            anchors.fill: parent
            sourceSize.width: Math.round(root.size)
            sourceSize.height: Math.round(root.size)
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignHCenter
            verticalAlignment: Image.AlignVCenter
            source: AppTheme.isDark ? "qrc:/assets/images/svg/app_icon_light.svg"
                                    : "qrc:/assets/images/svg/app_icon.svg"
        }
    }
}

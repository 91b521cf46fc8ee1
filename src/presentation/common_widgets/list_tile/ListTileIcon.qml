import QtQuick
import VoveZaz

// A row ending in an icon; a tap runs `tapAction`.
ListTileFrame {
    id: root
    objectName: "listTileIcon"

    property string iconPath

    leftPadding: 0
    rightPadding: 0
    trailing: Component {
        SvgIconApp {
            objectName: "listTileIconIcon"
            path: root.iconPath
            size: 24
        }
    }
}

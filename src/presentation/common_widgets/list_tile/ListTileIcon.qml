import QtQuick
import VoveZaz

// A row ending in an icon; a tap runs `tapAction`.
ListTileFrame {
    id: root
    objectName: "listTileIcon"

    property string iconPath

    leftPadding: 0
    rightPadding: 0
    // Qt 6.4: a Loader cannot create a bound component, so this component reaches the file's ids
    // through its context.
    // qmllint disable unqualified
    trailing: Component {
        SvgIconApp {
            objectName: "listTileIconIcon"
            path: root.iconPath
            size: 24
        }
    }
    // qmllint enable unqualified
}

import QtQuick
import VoveZaz

// The dense list row the tiles share: leading, title and subtitle, trailing. The background
// takes the theme's focus colour while the row has keyboard focus. With a `tapAction` the row
// takes the focus in traversal order, and Space or Enter do what a tap does; without one it
// ignores taps.
FocusScope {
    id: tile
    objectName: "listTile"

    property string title
    property var subtitle
    property Component leading: null
    property Component trailing: null
    property var tapAction: null
    // Compact rows are 8 lower.
    property bool compact: false
    property real leftPadding: 16
    property real rightPadding: 16

    readonly property bool hasSubtitle: subtitle !== undefined && subtitle !== null
    readonly property bool isTappable: typeof tapAction === "function"
    readonly property real _gap: 16

    function activate() {
        const action = tile.tapAction
        if (typeof action === "function")
            action()
    }

    activeFocusOnTab: isTappable
    // Rows take the width of their list; the texts wrap in what is left.
    implicitWidth: leftPadding + rightPadding
                   + (leadingLoader.item ? (leadingLoader.item as Item).implicitWidth + _gap : 0)
                   + (trailingLoader.item ? (trailingLoader.item as Item).implicitWidth + _gap : 0)
    implicitHeight: Math.max((hasSubtitle ? 64 : 48) - (compact ? 8 : 0),
                             texts.implicitHeight + 8, leadingLoader.implicitHeight,
                             trailingLoader.implicitHeight)

    Keys.onSpacePressed: tile.activate()
    Keys.onReturnPressed: tile.activate()
    Keys.onEnterPressed: tile.activate()

    Rectangle {
        objectName: "listTileBackground"
        anchors.fill: parent
        color: tile.activeFocus ? AppTheme.theme.focusColor : "transparent"
    }

    MouseArea {
        objectName: "listTileTapArea"
        anchors.fill: parent
        enabled: tile.isTappable
        cursorShape: tile.isTappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: tile.activate()
    }

    Loader {
        id: leadingLoader
        objectName: "listTileLeading"
        x: tile.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: tile.leading
    }

    Column {
        id: texts
        x: tile.leftPadding + (leadingLoader.item ? leadingLoader.width + tile._gap : 0)
        width: Math.max(0, tile.width - x - tile.rightPadding
                           - (trailingLoader.item ? trailingLoader.width + tile._gap : 0))
        anchors.verticalCenter: parent.verticalCenter

        TextApp {
            objectName: "listTileTitle"
            width: parent.width
            text: tile.title
            style: TextNumberStyle.Title
        }

        TextApp {
            objectName: "listTileSubtitle"
            visible: tile.hasSubtitle
            width: parent.width
            text: tile.hasSubtitle ? tile.subtitle : ""
            style: TextNumberStyle.Body
            isSecondary: true
        }
    }

    Loader {
        id: trailingLoader
        objectName: "listTileTrailing"
        anchors.right: parent.right
        anchors.rightMargin: tile.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: tile.trailing
    }
}

import QtQuick
import VoveZaz

// An expandable section. The owner keeps the state: each expand or collapse by the user runs
// `expansionChangedAction`, and a new `isExpanded` from the owner puts the section into that
// state at once, whatever the user did before. The arrow shows `isExpanded`.
FocusScope {
    id: tile
    objectName: "expansionTileApp"

    property string title
    property bool isExpanded: false
    property var expansionChangedAction: null
    default property alias content: childrenColumn.data

    // What is open now: the owner's value, until the user toggles.
    property bool expanded: isExpanded
    onIsExpandedChanged: expanded = isExpanded

    // Fixed colours of the section per theme.
    readonly property color arrowColor: AppTheme.isDark ? "#FFFDFDFD" : "#FF1E2025"
    readonly property color collapsedColor: AppTheme.isDark ? "#FF2E3139" : "#FFC3C2BD"

    function toggle() {
        tile.expanded = !tile.expanded
        const action = tile.expansionChangedAction
        if (typeof action === "function")
            action()
    }

    activeFocusOnTab: true
    implicitWidth: Math.max(headerRow.implicitWidth, childrenColumn.implicitWidth + 32)
    implicitHeight: headerRow.height + (expanded ? childrenColumn.implicitHeight + 24 : 0)
    // Focused, the whole section grows a little.
    scale: activeFocus ? 1.04 : 1

    Keys.onSpacePressed: tile.toggle()
    Keys.onReturnPressed: tile.toggle()
    Keys.onEnterPressed: tile.toggle()

    // The collapsed section's shadow: black at 38 %, 4 down, no spread.
    Rectangle {
        objectName: "expansionTileShadow"
        visible: !tile.expanded && !tile.activeFocus
        x: 0
        y: 4
        width: parent.width
        height: parent.height
        radius: 8
        color: "#61000000"
    }

    Rectangle {
        objectName: "expansionTileFrame"
        anchors.fill: parent
        radius: 8
        color: tile.expanded ? "transparent" : tile.collapsedColor
        border.width: 2
        border.color: tile.collapsedColor
    }

    Item {
        id: headerRow
        objectName: "expansionTileHeader"
        width: parent.width
        implicitWidth: titleText.implicitWidth + arrow.width + 48
        height: Math.max(48, titleText.implicitHeight + 8)

        MouseArea {
            objectName: "expansionTileTapArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tile.toggle()
        }

        TextApp {
            id: titleText
            objectName: "expansionTileTitle"
            x: 16
            width: parent.width - 32 - arrow.width - 16
            anchors.verticalCenter: parent.verticalCenter
            text: tile.title
            style: TextNumberStyle.H3
            lineHeight: 1.2
        }

        // A chevron, up while expanded by the owner, down otherwise.
        Canvas {
            id: arrow
            objectName: "expansionTileArrow"
            readonly property bool pointsUp: tile.isExpanded
            readonly property color strokeColor: tile.arrowColor
            width: 24
            height: 24
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            onPointsUpChanged: requestPaint()
            onStrokeColorChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.strokeStyle = strokeColor
                ctx.lineWidth = 2
                ctx.beginPath()
                if (pointsUp) {
                    ctx.moveTo(6, 15)
                    ctx.lineTo(12, 9)
                    ctx.lineTo(18, 15)
                } else {
                    ctx.moveTo(6, 9)
                    ctx.lineTo(12, 15)
                    ctx.lineTo(18, 9)
                }
                ctx.stroke()
            }
        }
    }

    Column {
        id: childrenColumn
        objectName: "expansionTileChildren"
        visible: tile.expanded
        x: 16
        y: headerRow.height + 8
        width: parent.width - 32
    }
}

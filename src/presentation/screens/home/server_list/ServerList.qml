import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The scrolling server list: the quick-connect row, the special servers and the locations, or
// placeholder rows while no server is listed yet, or a word that no server matches the search
// and the plan filter. The special servers and the locations are the rows of the holder's list
// models, so a search keeps the rows it still matches and draws only what is on screen, however
// long the list.
//   rowAction   run before a row's own action (null: none)
//   leftInset, rightInset   side insets of the rows (24, 36)
// It reloads the list when a server error rises and returns the selection to quick connect when
// a connection over the white-list server ends.
Item {
    id: root
    objectName: "serverList"

    property var rowAction: null
    property real leftInset: 24
    property real rightInset: 36

    readonly property var serverState: ServerCubit.state
    readonly property var parts: ServerListFlow.layout(serverState)
    readonly property string selectedName: serverState.selectedServer
                                           && !serverState.isQuickConnectSelected
                                           ? serverState.selectedServer.name : ""
    readonly property bool hasSelection: selectedName !== ""

    // The connection as last seen, for the reactions' edges.
    property int _lastStatus: 0
    property bool _lastServerError: false

    Component.onCompleted: {
        _lastStatus = VpnCubit.state.status
        _lastServerError = VpnCubit.state.isServerError
    }

    Connections {
        target: VpnCubit

        function onViewStateChanged() {
            const vpn = VpnCubit.state
            const selected = root.serverState.selectedServer
            const reaction = ServerListFlow.reactionTo(root._lastStatus, vpn.status,
                                                        root._lastServerError, vpn.isServerError,
                                                        !!selected && selected.isWhiteList)
            root._lastStatus = vpn.status
            root._lastServerError = vpn.isServerError
            if (reaction !== ServerListFlow.NoReaction)
                ServerListFlow.startReaction(reaction)
        }
    }

    Flickable {
        objectName: "serverListPlaceholders"
        ScrollBar.vertical: ScrollBarApp {}
        visible: root.parts.placeholders
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: placeholderColumn.implicitHeight
        boundsBehavior: Flickable.DragAndOvershootBounds

        Column {
            id: placeholderColumn
            x: root.leftInset
            width: root.width - root.leftInset - root.rightInset
            spacing: 16

            Repeater {
                model: root.parts.placeholders ? 12 : 0

                ShimmerListItem {
                    width: parent.width
                    height: 68
                }
            }
        }
    }

    TextApp {
        objectName: "serverListNoMatch"
        visible: root.parts.noMatch
        x: root.leftInset
        y: 16
        width: root.width - root.leftInset - root.rightInset
        text: AppLocalizations.current.pick("No servers found", "Серверы не найдены")
        style: TextNumberStyle.Title
        textAlign: Text.AlignHCenter
    }

    // The special servers (while the list shows them) and then the locations, as rows of one
    // list: a row is made only while it is on screen or near it.
    ServerListRows {
        id: rows
        special: ServerCubit.specialServerModel
        regular: ServerCubit.regularServerModel
        specialShown: root.parts.specialSection
    }

    ListView {
        id: list
        objectName: "serverListView"
        ScrollBar.vertical: ScrollBarApp {}
        visible: !root.parts.placeholders && !root.parts.noMatch
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Rows stay while a page covers home (the sign-in page at the start): dropping them
        // would release their pictures into the image cache, whose clean-up wakes the process.
        model: root.parts.placeholders || root.parts.noMatch ? null : rows
        cacheBuffer: 400

        // The header grows after the first rows are placed (the quick-connect row): keep it in
        // sight instead of starting the view below it.
        Connections {
            target: list.headerItem
            ignoreUnknownSignals: true

            function onHeightChanged() {
                if (!list.moving && !list.dragging)
                    list.positionViewAtBeginning()
            }
        }

        // Qt 6.4: a list cannot create a bound header, so this file is not bound: its header and
        // rows reach its ids through their context.
        // qmllint disable unqualified
        header: Item {
            objectName: "quickConnectRow"
            visible: root.parts.quickConnect
            width: list.width
            height: visible ? 68 + 16 : 0

            ServerListTile {
                objectName: "quickConnectTile"
                x: root.leftInset
                width: parent.width - root.leftInset - root.rightInset
                height: 68
                server: root.serverState.bestServer
                isSelected: root.serverState.isQuickConnectSelected
                isBest: true
                isQuickConnect: true
                rowAction: root.rowAction
            }
        }

        // Each section's title above its first row.
        section.property: "section"
        section.delegate: ServerSliverSection {
            required property string section
            width: list.width
            isSpecial: section === "special"
            leftInset: root.leftInset
            rightInset: root.rightInset
        }

        delegate: Item {
            id: rowItem
            required property var modelData
            required property string section
            width: list.width
            height: 68 + 16

            ServerListTile {
                objectName: rowItem.section === "special" ? "specialTile" : "locationTile"
                x: root.leftInset
                width: rowItem.width - root.leftInset - root.rightInset
                height: 68
                server: rowItem.modelData
                isSelected: root.hasSelection && rowItem.modelData.name === root.selectedName
                rowAction: root.rowAction
            }
        }
        // qmllint enable unqualified
    }
}

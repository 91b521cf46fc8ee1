pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// A message too long or too costly to lay out whole, as plain text in pieces: the first few at
// once, then a few more at each press of "Show more", so however long a message is and whatever
// script it is in, showing it costs the window only a few pieces' layout at a time. Nothing in it
// is taken as a link.
// Items: "longChatText", its pieces "longChatTextPiece", the press "longChatTextMore".
Column {
    id: root
    objectName: "longChatText"

    property string text
    // The text's pieces, as rich text; those shown are in `shown`.
    property var pieces: []
    property bool hasMore: false
    // Such a text fills its bubble.
    readonly property real naturalWidth: 100000

    function showMore() {
        const end = Math.min(root.pieces.length, shown.count + ChatViewTexts.piecesAtOnce)
        for (let k = shown.count; k < end; ++k)
            shown.append({ "html": root.pieces[k] })
        root.hasMore = shown.count < root.pieces.length
    }

    function start() {
        shown.clear()
        root.pieces = root.text.length > 0 ? ChatViewTexts.plainPieces(root.text) : []
        showMore()
    }

    onTextChanged: start()
    Component.onCompleted: if (root.pieces.length === 0) start()

    // The pieces shown: appending keeps the editors of those already there.
    ListModel {
        id: shown
    }

    Repeater {
        model: shown

        ChatRichText {
            required property string html

            objectName: "longChatTextPiece"
            width: root.width
            measured: false
            text: html
        }
    }

    Item {
        visible: root.hasMore
        width: more.implicitWidth
        height: visible ? more.implicitHeight + 8 : 0

        TextApp {
            id: more
            objectName: "longChatTextMore"
            y: 8
            text: AppLocalizations.current.pick("Show more", "Показать ещё")
            style: TextNumberStyle.Body
            color: ChatViewTexts.linkColor(AppTheme.isDark)
        }

        TapHandler {
            onTapped: root.showMore()
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}

import QtQuick
import VoveZaz

// The user's text, selectable, with every web address in it as a link that opens exactly that
// address. Nothing without a text.
// Items: "userTextMessage", its editor "userTextMessageBody".
Item {
    id: root
    objectName: "userTextMessage"

    property var text
    readonly property bool hasText: text !== null && text !== undefined
    // A text too long or too costly to lay out whole shows in pieces, without links.
    readonly property bool isLong: hasText && ChatViewTexts.showsInPieces(String(text))
    readonly property var pieces: hasText ? ChatViewTexts.splitLinks(text) : []
    readonly property alias body: body

    // An anchor names its piece's index.
    function openPiece(link) {
        const piece = pieces[parseInt(link)]
        if (piece && piece.isLink)
            Platform.startOpenLink(piece.text)
    }

    visible: hasText
    implicitWidth: !hasText ? 0 : isLong ? longBody.naturalWidth : body.naturalWidth
    implicitHeight: !hasText ? 0 : isLong ? longBody.implicitHeight : body.implicitHeight

    ChatRichText {
        id: body
        objectName: "userTextMessageBody"
        width: root.width
        visible: !root.isLong
        text: root.hasText && !root.isLong ? ChatViewTexts.userMessageHtml(root.text, ChatViewTexts.linkColor(AppTheme.isDark)) : ""
        onLinkActivated: link => root.openPiece(link)
    }

    LongChatText {
        id: longBody
        visible: root.isLong
        width: root.width
        text: root.isLong ? String(root.text) : ""
    }
}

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
    readonly property var pieces: hasText ? ChatViewTexts.splitLinks(text) : []
    readonly property alias body: body

    // An anchor names its piece's index.
    function openPiece(link) {
        const piece = pieces[parseInt(link)]
        if (piece && piece.isLink)
            Platform.startOpenLink(piece.text)
    }

    visible: hasText
    implicitWidth: hasText ? body.naturalWidth : 0
    implicitHeight: hasText ? body.implicitHeight : 0

    ChatRichText {
        id: body
        objectName: "userTextMessageBody"
        width: root.width
        text: root.hasText ? ChatViewTexts.userMessageHtml(root.text, ChatViewTexts.linkColor(AppTheme.isDark)) : ""
        onLinkActivated: link => root.openPiece(link)
    }
}

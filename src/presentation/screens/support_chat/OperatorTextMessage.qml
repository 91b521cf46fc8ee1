import QtQuick
import VoveZaz

// The operator's text as Markdown, selectable. A tapped link opens only when it is a web page
// address; anything else is not handed to the system. Nothing without a text.
// Items: "operatorTextMessage", its editor "operatorTextMessageBody".
Item {
    id: root
    objectName: "operatorTextMessage"

    property var text
    readonly property bool hasText: text !== null && text !== undefined
    // A text too long or too costly to lay out whole shows in pieces, without links.
    readonly property bool isLong: hasText && ChatViewTexts.showsInPieces(String(text))
    readonly property alias body: body

    function openLink(link) {
        if (ChatViewTexts.isWebLink(link))
            Platform.startOpenLink(link)
    }

    visible: hasText
    implicitWidth: !hasText ? 0 : isLong ? longBody.naturalWidth : body.naturalWidth
    implicitHeight: !hasText ? 0 : isLong ? longBody.implicitHeight : body.implicitHeight

    ChatRichText {
        id: body
        objectName: "operatorTextMessageBody"
        width: root.width
        visible: !root.isLong
        text: root.hasText && !root.isLong ? ChatViewTexts.operatorMessageHtml(root.text, ChatViewTexts.linkColor(AppTheme.isDark)) : ""
        onLinkActivated: link => root.openLink(link)
    }

    LongChatText {
        id: longBody
        visible: root.isLong
        width: root.width
        text: root.isLong ? String(root.text) : ""
    }
}

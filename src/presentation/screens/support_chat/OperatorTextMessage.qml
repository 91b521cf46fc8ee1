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
    readonly property alias body: body

    function openLink(link) {
        if (ChatViewTexts.isWebLink(link))
            Platform.startOpenLink(link)
    }

    visible: hasText
    implicitWidth: hasText ? body.naturalWidth : 0
    implicitHeight: hasText ? body.implicitHeight : 0

    ChatRichText {
        id: body
        objectName: "operatorTextMessageBody"
        width: root.width
        text: root.hasText ? ChatViewTexts.operatorMessageHtml(root.text, ChatViewTexts.linkColor(AppTheme.isDark)) : ""
        onLinkActivated: link => root.openLink(link)
    }
}

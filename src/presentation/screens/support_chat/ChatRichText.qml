import QtQuick
import VoveZaz

// The selectable rich text of a chat message, in the body style and the theme's hint colour;
// the pointer is a hand over a link.
TextEdit {
    id: root
    objectName: "chatRichText"

    readonly property var _style: TextStyleApp.styles.get(TextNumberStyle.Body, false, false)

    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.RichText
    font: _style.font
    color: AppTheme.theme.hintColor
    selectedTextColor: AppTheme.theme.primaryColor
    selectionColor: AppTheme.theme.hintColor
    textMargin: 0
    activeFocusOnPress: false

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}

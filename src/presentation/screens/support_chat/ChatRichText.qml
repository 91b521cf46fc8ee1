import QtQuick
import VoveZaz

// The selectable rich text of a chat message, in the body style and the theme's hint colour;
// the pointer is a hand over a link.
TextEdit {
    id: root
    objectName: "chatRichText"

    readonly property var _style: TextStyleApp.styles.get(TextNumberStyle.Body, false, false)
    // The width of the text on one line per paragraph, whatever width the editor is given.
    readonly property real naturalWidth: measure.implicitWidth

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

    Text {
        id: measure
        visible: false
        textFormat: Text.RichText
        text: root.text
        font: root.font
    }

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}

import QtQuick
import VoveZaz

// The selectable rich text of a chat message, in the body style and the theme's hint colour;
// the pointer is a hand over a link.
TextEdit {
    id: root
    objectName: "chatRichText"

    readonly property var _style: TextStyleApp.styles.get(TextNumberStyle.Body, false, false)
    // Whether the text's own width is measured. A piece of a long message fills its bubble and
    // is not laid out a second time for it.
    property bool measured: true
    // The width of the text on one line per paragraph, whatever width the editor is given.
    readonly property real naturalWidth: measured ? measure.implicitWidth : 100000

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
        text: root.measured ? root.text : ""
        font: root.font
    }

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}

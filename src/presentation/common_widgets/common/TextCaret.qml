import QtQuick

// The caret of the app's text fields: a 2-pixel bar standing just before the character it
// precedes, so that at the start of a field it stands in the padding instead of over the first
// letter (the app's faces start their letters right at their origin). It blinks while shown and
// stays lit while it moves. The field places it and sets its height.
//   shown   whether the field shows a caret now (its cursorVisible)
//   color   the typed text's colour
Item {
    id: caret
    objectName: "textCaret"

    property bool shown: false
    property color color: "black"
    property bool _lit: true

    width: 0

    onXChanged: {
        _lit = true
        blink.restart()
    }

    Rectangle {
        objectName: "textCaretBar"
        x: -3
        width: 2
        height: caret.height
        color: caret.color
        visible: caret.shown && caret._lit
    }

    Timer {
        id: blink
        interval: 530
        repeat: true
        running: caret.shown
        onRunningChanged: caret._lit = true
        onTriggered: caret._lit = !caret._lit
    }
}

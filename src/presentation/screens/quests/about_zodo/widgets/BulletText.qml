import QtQuick
import VoveZaz

// "•" and a line of text in the body style and secondary colour.
Item {
    id: bullet
    objectName: "bulletText"

    property string text

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(dot.implicitHeight, line.implicitHeight)

    TextApp {
        id: dot
        text: "•"
        style: TextNumberStyle.Body
        isSecondary: true
    }

    TextApp {
        id: line
        objectName: "bulletTextLine"
        x: dot.implicitWidth + 16
        width: parent.width - x
        text: bullet.text
        style: TextNumberStyle.Body
        isSecondary: true
    }
}

import QtQuick
import VoveZaz

// The label chip above a product card's content: the text in the title style on a chip in the
// theme's hint colour, square on top and rounded below, shrunk to fit the width it is given.
//   text   the label (undefined, null or empty: nothing is shown)
Item {
    id: root
    objectName: "productCardTopLabel"

    property var text: undefined

    readonly property bool hasText: text !== undefined && text !== null && String(text) !== ""
    // The width the chip may take; it shrinks its text to stay inside.
    property real maxWidth: label.implicitWidth + 16

    visible: hasText
    implicitWidth: hasText ? Math.min(maxWidth, label.implicitWidth + 16) : 0
    implicitHeight: hasText ? label.implicitHeight + 8 : 0

    // The soft shadow: black at 40 %, a little below the chip.
    Rectangle {
        x: 0
        y: 2
        width: parent.width
        height: parent.height
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.4)
        opacity: 0.5
    }

    Rectangle {
        objectName: "productCardTopLabelChip"
        anchors.fill: parent
        radius: 4
        color: AppTheme.theme.hintColor

        // Square top corners: the rounding shows only below.
        Rectangle {
            width: parent.width
            height: Math.min(parent.height, 4)
            color: parent.color
        }
    }

    TextApp {
        id: label
        objectName: "productCardTopLabelText"
        anchors.centerIn: parent
        text: root.hasText ? root.text : ""
        style: TextNumberStyle.Title
        isPrimary: true
        scale: implicitWidth > 0 ? Math.min(1, Math.max(0, root.width - 16) / implicitWidth) : 1
    }
}

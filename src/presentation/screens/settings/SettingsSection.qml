import QtQuick
import VoveZaz

// A titled group of settings rows: the title with a rule filling the rest of its line, then the
// rows 4 px apart; 16 px of space below unless it is the last section.
Column {
    id: section
    objectName: "settingsSection"

    property string title
    property bool isLast: false
    default property alias rows: rowColumn.data

    spacing: 8
    bottomPadding: isLast ? 0 : 16

    Item {
        objectName: "settingsSectionTitleLine"
        width: section.width
        height: titleText.implicitHeight

        TextApp {
            id: titleText
            objectName: "settingsSectionTitle"
            text: section.title
            style: TextNumberStyle.Body
            anchors.verticalCenter: parent.verticalCenter
        }

        Rectangle {
            objectName: "settingsSectionRule"
            x: titleText.implicitWidth + 8
            width: Math.max(0, parent.width - x)
            height: 2
            anchors.verticalCenter: parent.verticalCenter
            color: AppTheme.theme.focusColor
        }
    }

    Column {
        id: rowColumn
        objectName: "settingsSectionRows"
        width: section.width
        spacing: 4
    }
}

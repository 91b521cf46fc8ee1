import QtQuick
import VoveZaz

// A numbered rules card: the title (upper-cased) beside its number, then the content.
Rectangle {
    id: section
    objectName: "aboutZodoSection"

    property int number: 1
    property string title
    default property alias content: contentColumn.data

    implicitHeight: column.implicitHeight + 32
    color: AppTheme.theme.primaryColor
    border.width: 1
    border.color: AppTheme.theme.focusColor
    radius: 8

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        Item {
            width: parent.width
            implicitHeight: Math.max(titleText.implicitHeight, numberText.implicitHeight)

            TextApp {
                id: titleText
                objectName: "aboutZodoSectionTitle"
                anchors.left: parent.left
                anchors.right: numberText.left
                anchors.rightMargin: 16
                text: section.title.toUpperCase()
                style: TextNumberStyle.H3
            }

            TextApp {
                id: numberText
                objectName: "aboutZodoSectionNumber"
                anchors.right: parent.right
                text: section.number
                style: TextNumberStyle.H1
            }
        }

        Column {
            id: contentColumn
            width: parent.width
            spacing: 16
        }
    }
}

import QtQuick
import VoveZaz

// The title row of a server section with its divider and 4 px below.
//   isSpecial     "Special servers" instead of "Locations"
//   leftInset, rightInset   side insets
Item {
    id: root
    objectName: isSpecial ? "specialSectionHeader" : "locationsSectionHeader"

    property bool isSpecial: false
    property real leftInset: 24
    property real rightInset: 36

    implicitHeight: column.implicitHeight + 4

    Column {
        id: column
        x: root.leftInset
        width: root.width - root.leftInset - root.rightInset
        spacing: 4

        TextApp {
            objectName: "sectionHeaderText"
            width: parent.width
            text: root.isSpecial ? AppLocalizations.current.pick("Special servers", "Спецсерверы")
                                 : AppLocalizations.current.pick("Locations", "Локации")
            style: TextNumberStyle.Body
            isSecondary: true
        }

        DividerApp {
            width: parent.width
        }
    }
}

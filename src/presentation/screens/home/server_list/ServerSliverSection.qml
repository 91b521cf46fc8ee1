import QtQuick
import VoveZaz

// The title of a server section: the special servers (white-list and gaming) above the
// locations. The section's rows are the list's own rows below it, so a list makes only the rows
// it shows, however many servers a section has.
//   isSpecial     "Special servers" instead of "Locations"
//   leftInset, rightInset   side insets of the title
Item {
    id: root
    objectName: isSpecial ? "specialSection" : "locationsSection"

    property bool isSpecial: false
    property real leftInset: 24
    property real rightInset: 36

    implicitHeight: header.implicitHeight

    ServerSectionHeader {
        id: header
        width: root.width
        isSpecial: root.isSpecial
        leftInset: root.leftInset
        rightInset: root.rightInset
    }
}

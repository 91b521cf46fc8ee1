import QtQuick
import VoveZaz

// One column of the split-tunnel page: title (with delete-all), search, the entries and the add
// button at the bottom. The search text lives here and goes with the column.
Item {
    id: section
    objectName: isWebsites ? "websitesSection" : "appsSection"

    property bool isWebsites: true

    ExceptionColumn {
        id: column
        isWebsites: section.isWebsites
    }

    Column {
        id: head
        width: section.width
        spacing: 16

        ExceptionTypeSectionHeader {
            width: parent.width
            isWebsites: section.isWebsites
            hasEntries: column.hasEntries
        }

        TextFieldApp {
            objectName: "exceptionSearchField"
            visible: column.hasEntries
            width: parent.width
            hintText: AppLocalizations.current.pick("SEARCH", "ПОИСК")
            text: column.searchText
            changedAction: value => column.searchText = value
        }
    }

    ExceptionItemList {
        anchors.top: head.bottom
        anchors.topMargin: 16
        anchors.bottom: addButton.top
        anchors.bottomMargin: 16
        width: section.width
        entries: column.entries
        isWebsites: section.isWebsites
    }

    AddExceptionItemButton {
        id: addButton
        anchors.bottom: parent.bottom
        width: section.width
        isWebsites: section.isWebsites
    }
}

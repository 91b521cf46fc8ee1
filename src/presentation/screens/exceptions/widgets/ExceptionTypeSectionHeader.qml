import QtQuick
import VoveZaz

// A column's title and, while its list has entries, the icon that deletes them all.
Item {
    id: header
    objectName: "exceptionTypeSectionHeader"

    property bool isWebsites: true
    property bool hasEntries: false

    implicitHeight: Math.max(title.implicitHeight, trash.visible ? trash.height : 0)

    TextApp {
        id: title
        objectName: "exceptionSectionTitle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        style: TextNumberStyle.H2
        lineHeight: 1.2
        text: header.isWebsites ? AppLocalizations.current.pick("Websites", "Сайты")
                                : AppLocalizations.current.pick("Apps", "Приложения")
    }

    IconButtonApp {
        id: trash
        objectName: "deleteAllExceptionsButton"
        visible: header.hasEntries
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        iconPath: "assets/icons/trash.svg"
        pressedAction: () => Platform.startOpenPopup(PopupNames.deleteExceptionPopup, {
            "type": header.isWebsites ? "deleteAllDomains" : "deleteAllApps"
        })
    }
}

import QtQuick
import VoveZaz

// "Available" on red while a task is open, "Completed" on the hint colour once done.
Rectangle {
    id: badge
    objectName: "questStatusBadge"

    property bool isAvailable: false

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    color: isAvailable ? AppTheme.accentRed : AppTheme.theme.hintColor

    TextApp {
        id: label
        objectName: "questStatusBadgeText"
        anchors.centerIn: parent
        text: badge.isAvailable ? AppLocalizations.current.pick("Available", "Доступен")
                                : AppLocalizations.current.pick("Completed", "Выполнен")
        style: TextNumberStyle.Body
        color: badge.isAvailable ? AppTheme.nearWhite : AppTheme.theme.primaryColor
    }
}

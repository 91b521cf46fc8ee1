import QtQuick
import VoveZaz

// The row of one rule: its icon (an application's own picture, else a plain one), its name and,
// with a delete action, the trash icon.
ListTileButton {
    id: row
    objectName: "exceptionItem"

    property var entry
    property var deleteAction: null

    title: ExceptionsView.entryName(entry)
    iconPath: "assets/icons/trash.svg"
    pressedAction: typeof deleteAction === "function" ? deleteAction : null
    leading: Component {
        ExceptionIcon {
            entry: row.entry
        }
    }
}

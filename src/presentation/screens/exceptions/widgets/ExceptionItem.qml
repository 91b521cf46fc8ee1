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
    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    leading: Component {
        ExceptionIcon {
            entry: row.entry
        }
    }
    // qmllint enable unqualified
}

import QtQuick
import VoveZaz

// A row with the support chat's unread badge at its end; a tap runs `tapAction`.
ListTileFrame {
    id: root
    objectName: "listTileWidget"

    leftPadding: 0
    rightPadding: 16
    trailing: Component {
        UnreadMessagedBadge {}
    }
}

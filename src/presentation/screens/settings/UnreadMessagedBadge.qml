import QtQuick
import VoveZaz

// The count of unread support messages in a circle; empty below one.
//   compact      16 px instead of 24, digits in the subtitle style
//   highlighted  red fill with near-white digits; otherwise the theme's hint colour with red
//                digits
Item {
    id: badge
    objectName: "unreadMessagedBadge"

    property bool compact: false
    property bool highlighted: false

    readonly property string countText: SettingsRules.badgeText(ChatCubit.state.unreadMessagesCount)
    readonly property real size: compact ? 16 : 24

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "unreadBadgeCircle"
        visible: badge.countText !== ""
        anchors.fill: parent
        radius: width / 2
        color: badge.highlighted ? AppTheme.accentRed : AppTheme.theme.hintColor

        TextApp {
            objectName: "unreadBadgeCount"
            anchors.centerIn: parent
            text: badge.countText
            style: badge.compact ? TextNumberStyle.Subtitle : TextNumberStyle.Body
            color: badge.highlighted ? AppTheme.nearWhite : AppTheme.accentRed
        }
    }
}

import QtQuick
import VoveZaz

// One prize card: the kind, the picture and the value in the current language ("Try your luck"
// and "Tomorrow" for an empty prize). A selected card grows its shadow picture behind it once.
Rectangle {
    id: card
    objectName: "questsItem"

    property var item
    property bool isSelected: false

    readonly property bool isNothing: item ? QuestsTexts.itemTypeName(item) === "nothing" : false
    readonly property string language: AppLocalizations.current.isRussian ? "ru" : "en"
    readonly property color textColor: AppTheme.isDark ? AppTheme.secondaryGrey
                                                       : AppTheme.theme.hintColor

    width: 128
    color: AppTheme.theme.primaryColor
    border.width: 1
    border.color: AppTheme.theme.hintColor
    radius: 8

    Image {
        id: shadow
        objectName: "questsItemShadow"
        visible: card.isSelected
        anchors.centerIn: picture
        width: 120
        height: 120
        sourceSize.width: Math.round(width * 1.2)
        sourceSize.height: Math.round(height * 1.2)
        fillMode: Image.PreserveAspectFit
        source: card.item ? "qrc:/" + card.item.shadowPicture : ""

        NumberAnimation on scale {
            running: card.isSelected
            from: 1
            to: 1.2
            duration: 2300
            easing.type: Easing.OutExpo
        }
    }

    TextApp {
        objectName: "questsItemKind"
        anchors.top: parent.top
        anchors.topMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        // One line, shrunk to the card's width when longer.
        scale: Math.min(1, (card.width - 8) / Math.max(1, implicitWidth))
        text: !card.item ? ""
              : card.isNothing ? AppLocalizations.current.pick("Try your luck", "Попробуйте")
                               : card.item.getLocalizedType(card.language).toUpperCase()
        style: TextNumberStyle.H3
        color: card.textColor
    }

    Image {
        id: picture
        anchors.centerIn: parent
        width: 120
        height: 120
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
        source: card.item ? "qrc:/" + card.item.picture : ""
    }

    TextApp {
        objectName: "questsItemValue"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        // 16 clear of each side of the card; a longer value shrinks into that.
        width: Math.max(0, card.width - 32)
        height: implicitHeight
        textAlign: Text.AlignHCenter
        overflow: TextApp.Ellipsis
        fontSizeMode: Text.HorizontalFit
        minimumSize: 12
        text: !card.item ? ""
              : card.isNothing ? AppLocalizations.current.pick("Tomorrow", "завтра")
                               : card.item.getLocalizedValue(card.language)
        style: TextNumberStyle.H4
        color: card.textColor
    }
}

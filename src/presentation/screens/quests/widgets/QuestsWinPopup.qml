import QtQuick
import VoveZaz

// Announces a prize of the quests page: a headline by the prize's type, the title and the value
// around the growing picture, a note, and "CONTINUE" or, for a prize claimed by sharing, the
// share button. Its opener runs the close action whenever it closes; it closes with "shared"
// when the share opened a link, and the opener then shows the verification.
// Arguments: type ("discount", "extension" or "nothing"), title, value, picture,
// shadowPicture (asset paths).
CustomPopup {
    id: popup
    objectName: "questsWinPopup"

    property var routeArguments
    readonly property var args: routeArguments || ({})
    readonly property string type: args.type ? String(args.type) : "nothing"
    readonly property bool isNothing: type === "nothing"
    readonly property bool isDiscount: type === "discount"
    readonly property bool isExtension: type === "extension"
    readonly property string note: isDiscount
                                   ? AppLocalizations.current.pick("Activate Within 24 Hours",
                                                                   "Активируйте в течение 24 часов")
                                   : isExtension
                                     ? AppLocalizations.current.pick(
                                           "Just send the link to a friend and it's yours!",
                                           "Просто отправь ссылку другу — и он твой!")
                                     : ""

    implicitWidth: 432
    isScrollable: false
    crossAxisAlignment: Qt.AlignHCenter

    TextApp {
        objectName: "questsWinHeadline"
        width: parent.width
        textAlign: Text.AlignHCenter
        style: TextNumberStyle.H2
        text: popup.isDiscount
              ? AppLocalizations.current.pick("Congratulations!\nYou Win", "Поздравляем!\nВы выиграли")
              : popup.isExtension
                ? AppLocalizations.current.pick("Claim your prize!", "Забери свой приз!")
                : AppLocalizations.current.pick("Next time you'll get lucky!", "В другой раз повезёт!")
    }

    Row {
        objectName: "questsWinPrizeRow"
        width: parent.width
        spacing: 4

        readonly property real sideWidth: (width - prizePicture.width - 2 * spacing) / 2

        TextApp {
            objectName: "questsWinTitle"
            width: parent.sideWidth
            anchors.verticalCenter: parent.verticalCenter
            textAlign: Text.AlignRight
            style: TextNumberStyle.H3
            text: (popup.isNothing ? AppLocalizations.current.pick("Try your luck", "Попробуйте")
                                   : String(popup.args.title || "")).toUpperCase()
        }

        Item {
            id: prizePicture
            width: 120
            height: 120

            Image {
                objectName: "questsWinShadow"
                anchors.fill: parent
                sourceSize.width: Math.round(width * 1.2)
                sourceSize.height: Math.round(height * 1.2)
                fillMode: Image.PreserveAspectFit
                source: popup.args.shadowPicture ? "qrc:/" + popup.args.shadowPicture : ""
            }

            Image {
                objectName: "questsWinPicture"
                anchors.fill: parent
                sourceSize.width: Math.round(width * 1.2)
                sourceSize.height: Math.round(height * 1.2)
                fillMode: Image.PreserveAspectFit
                source: popup.args.picture ? "qrc:/" + popup.args.picture : ""
            }

            NumberAnimation on scale {
                from: 1
                to: 1.2
                duration: 2300
                easing.type: Easing.OutExpo
            }
        }

        TextApp {
            objectName: "questsWinValue"
            width: parent.sideWidth
            anchors.verticalCenter: parent.verticalCenter
            style: TextNumberStyle.H4
            text: popup.isNothing ? AppLocalizations.current.pick("Tomorrow", "завтра")
                                  : String(popup.args.value || "")
        }
    }

    TextApp {
        objectName: "questsWinNote"
        visible: popup.note !== ""
        width: parent.width
        style: TextNumberStyle.Title
        text: popup.note
    }

    ButtonShare {
        objectName: "questsWinShare"
        visible: popup.isExtension
        isAccent: true
        afterShareAction: opened => {
            if (opened)
                popup.closeRequested("shared")
        }
    }

    ButtonMain {
        objectName: "questsWinContinue"
        visible: !popup.isExtension
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => popup.closeRequested(undefined)
    }
}

import QtQuick
import VoveZaz

// Asks before leaving the account. "Exit" runs the exit (AccountExit): while it runs neither
// button reacts; at its end every popup and pushed page is closed and the home screen shown.
// Items: "accountExitQuestion", "cancelExitButton", "confirmExitButton".
CustomPopup {
    id: root
    objectName: "accountExitPopup"

    property var routeArguments: ({})
    readonly property bool exiting: accountExit.exiting
    // Nor does a click outside close it while the exit runs.
    readonly property bool refusesDismiss: exiting

    title: AppLocalizations.current.pick("Account exit", "Выйти из аккаунта")
    crossAxisAlignment: Qt.AlignLeft

    AccountExit {
        id: accountExit
    }

    // The question fills the popup's width, scaled from its left edge.
    Item {
        width: parent.width
        height: question.implicitHeight * question.scale

        TextApp {
            id: question
            objectName: "accountExitQuestion"
            transformOrigin: Item.TopLeft
            width: implicitWidth
            text: AppLocalizations.current.pick("Are you sure you want to exit?",
                                                "Вы уверены, что хотите выйти?")
            style: TextNumberStyle.Title
            overflow: TextApp.Ellipsis
            scale: implicitWidth > 0 ? parent.width / implicitWidth : 1
        }
    }

    ButtonPair {
        width: parent.width
        secondaryObjectName: "cancelExitButton"
        secondaryText: AppLocalizations.current.pick("CANCEL", "Отменить")
        onSecondaryClicked: {
            if (!root.exiting)
                root.closeRequested(undefined)
        }
        primaryObjectName: "confirmExitButton"
        primaryStyle: ButtonStyleType.Color
        primaryText: AppLocalizations.current.pick("Exit", "Выйти")
        primaryLoading: root.exiting
        onPrimaryClicked: accountExit.exit()
    }
}

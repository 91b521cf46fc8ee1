import QtQuick
import VoveZaz

// Under a message that failed to go out: "Delete" drops it, "Retry" sends it again. Both act
// on the last message of the conversation. Nothing while the message went out.
// Items: "chatDeleteButton", "chatRetryButton".
Item {
    id: root
    objectName: "errorStateButtons"

    property bool isSendError: false

    visible: isSendError
    implicitHeight: visible ? row.implicitHeight + 4 : 0
    height: implicitHeight

    Row {
        id: row
        y: 4
        anchors.right: parent.right
        spacing: 8

        ButtonMain {
            objectName: "chatDeleteButton"
            styleType: ButtonStyleType.Outlined
            keepCase: true
            textStyle: TextNumberStyle.Body
            text: AppLocalizations.current.pick("Delete", "Удалить")
            pressedAction: () => ChatCubit.deleteLastMessage()
        }

        ButtonMain {
            objectName: "chatRetryButton"
            styleType: ButtonStyleType.Accent
            keepCase: true
            textStyle: TextNumberStyle.Body
            text: AppLocalizations.current.pick("Retry", "Повторить")
            pressedAction: () => ChatCubit.startResendMessage()
        }
    }
}

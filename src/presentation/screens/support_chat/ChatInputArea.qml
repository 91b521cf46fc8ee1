import QtQuick
import VoveZaz

// The line under the chat: attach a file, type, send. The text lives in ChatCubit's message
// field; the send icon shows only while there is text. Enter sends too.
// Items: "chatAttachButton", "chatInput", "chatSendButton".
Item {
    id: area
    objectName: "chatInputArea"

    function _sendMessage(withAttachment) {
        return ChatCubit.startSendMessage(withAttachment === true)
    }

    implicitHeight: 88
    height: 88

    Row {
        id: line
        y: 16
        width: parent.width
        spacing: 8

        IconButtonApp {
            id: attach
            objectName: "chatAttachButton"
            anchors.verticalCenter: parent.verticalCenter
            iconPath: "assets/icons/attach_file.svg"
            pressedAction: () => area._sendMessage(true)
        }

        TextFieldApp {
            objectName: "chatInput"
            anchors.verticalCenter: parent.verticalCenter
            width: line.width - attach.width - line.spacing
            text: ChatCubit.messageText
            hintText: AppLocalizations.current.pick("Write a message", "Напишите сообщение")
            textInputAction: "send"
            changedAction: value => ChatCubit.messageText = value
            submittedAction: () => area._sendMessage(false)
            suffix: ChatCubit.messageText.length > 0 ? sendComponent : null
        }
    }

    Component {
        id: sendComponent

        IconButtonApp {
            objectName: "chatSendButton"
            iconPath: "assets/icons/send.svg"
            pressedAction: () => area._sendMessage(false)
        }
    }
}

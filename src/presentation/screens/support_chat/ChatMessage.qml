import QtQuick
import VoveZaz

// One message of the support chat: the operator's name, the bubble (attachment, text, time),
// the operator's action buttons and, for a message that failed to go out, Delete / Retry and
// "Sending error!". The user's messages stand on the right, the operator's on the left.
// Items: "chatMessageName", "chatMessageBubble", "chatMessageTime", "chatSendError".
Column {
    id: root
    objectName: "chatMessage"

    // A ChatMessageModel.
    property var message
    readonly property bool isUserMessage: message ? message.isUserMessage : false
    readonly property bool hasName: !!(message && !message.isUserMessage && message.name)

    spacing: 0

    Item {
        visible: root.hasName
        width: root.width
        height: visible ? nameText.implicitHeight + 4 : 0

        TextApp {
            id: nameText
            objectName: "chatMessageName"
            width: parent.width
            text: root.hasName ? root.message.name : ""
            style: TextNumberStyle.Body
        }
    }

    MessageContainer {
        width: root.width
        timeMs: root.message ? root.message.timeMs : 0
        text: root.message ? root.message.text : null
        attachment: root.message ? root.message.attachment : null
        isUserMessage: root.isUserMessage
    }

    ActionButtons {
        width: root.isUserMessage ? root.width : root.width - 44
        actions: root.message ? root.message.actions : []
    }

    ErrorStateButtons {
        width: root.width
        isSendError: root.message ? root.message.sendFailed : false
    }

    TextApp {
        objectName: "chatSendError"
        visible: root.message ? root.message.sendFailed : false
        width: root.width
        text: AppLocalizations.current.pick("Sending error!", "Ошибка отправки!")
        style: TextNumberStyle.Subtitle
        textAlign: root.isUserMessage ? Text.AlignRight : Text.AlignLeft
    }

    // The bubble with its outer space: the user's indented 88 on the left, the operator's 44 on
    // the right; one with an attachment only as wide as its content, on its side.
    component MessageContainer: Item {
        id: container

        property double timeMs
        property var text
        property var attachment
        property bool isUserMessage

        readonly property bool hasText: text !== null && text !== undefined
        readonly property bool hasAttachment: attachment !== null && attachment !== undefined
        readonly property bool canPreview: hasAttachment
                                           && ChatViewTexts.canPreviewFile(attachment.fileName)
        readonly property real leftSpace: isUserMessage ? 88 : 0
        readonly property real rightSpace: isUserMessage ? 0 : 44
        readonly property real room: Math.max(0, width - leftSpace - rightSpace)
        readonly property string languageCode: LanguageCubit.state.languageCode

        visible: hasText || hasAttachment
        height: visible ? bubble.height + 4 : 0

        Rectangle {
            id: bubble
            objectName: "chatMessageBubble"
            // Positioners size to their children's widths, so the natural width is taken from
            // the parts themselves.
            readonly property real naturalWidth: Math.max(
                attachmentView.implicitWidth,
                container.hasText ? (container.isUserMessage ? userText.implicitWidth
                                                             : operatorText.implicitWidth) : 0,
                time.implicitWidth)
            width: container.hasAttachment ? Math.min(container.room, naturalWidth + 24)
                                           : container.room
            height: content.implicitHeight + 24
            x: container.isUserMessage ? container.width - width : 0
            radius: 8
            border.width: 1
            border.color: AppTheme.theme.focusColor
            color: container.isUserMessage ? AppTheme.theme.focusColor
                                           : AppTheme.theme.primaryColor

            // Under the content, so text can still be selected.
            MouseArea {
                objectName: "chatMessageTapArea"
                anchors.fill: parent
                cursorShape: container.canPreview ? Qt.PointingHandCursor : Qt.IBeamCursor
                onClicked: {
                    if (container.canPreview)
                        ChatCubit.startSaveFile(container.attachment)
                }
            }

            Column {
                id: content
                x: 12
                y: 12
                width: bubble.width - 24
                spacing: 4

                AttachmentMessage {
                    id: attachmentView
                    attachment: container.attachment
                    canPreview: container.canPreview
                    maxWidth: container.room - 24
                }

                UserTextMessage {
                    id: userText
                    visible: container.isUserMessage && container.hasText
                    width: container.hasAttachment ? Math.min(implicitWidth, container.room - 24)
                                                   : content.width
                    text: container.isUserMessage ? container.text : null
                }

                OperatorTextMessage {
                    id: operatorText
                    visible: !container.isUserMessage && container.hasText
                    width: container.hasAttachment ? Math.min(implicitWidth, container.room - 24)
                                                   : content.width
                    text: container.isUserMessage ? null : container.text
                }

                // Right-aligned at its own width, so a narrow bubble still fits it on one line.
                Item {
                    width: content.width
                    implicitWidth: time.implicitWidth
                    implicitHeight: time.implicitHeight
                    height: implicitHeight

                    TextApp {
                        id: time
                        objectName: "chatMessageTime"
                        anchors.right: parent.right
                        text: ChatViewTexts.formattedTime(container.timeMs, container.languageCode)
                        style: TextNumberStyle.Subtitle
                    }
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// "Code" with the resend control, the six boxes, and the rejected code's error. TokenEntry
// turns every edit (and a code found on the clipboard) into the holder's box texts.
Column {
    id: block
    objectName: "tokenFieldBlock"

    spacing: 8

    TokenEntry {
        id: tokenEntry
        onFocusRequested: (index) => {
            if (index < boxes.count) {
                boxes.itemAt(index).focusBox()
                return
            }
            const last = boxes.itemAt(boxes.count - 1)
            const next = last ? last.nextItemInFocusChain(true) : null
            if (next)
                next.forceActiveFocus()
        }
    }

    Item {
        width: parent.width
        height: Math.max(codeLabel.height, resend.height)

        TextApp {
            id: codeLabel
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: AppLocalizations.current.pick("Code", "Код")
            style: TextNumberStyle.Body
        }
        ResendCode {
            id: resend
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Item { width: 1; height: 12 - block.spacing }

    Row {
        objectName: "tokenBoxes"
        width: parent.width
        spacing: 8

        Repeater {
            id: boxes
            model: 6

            TokenField {
                width: Math.floor((block.width - 5 * 8) / 6)
                entry: tokenEntry
            }
        }
    }

    ErrorText {
        objectName: "tokenErrorText"
        visible: AuthCubit.state.status === AuthStatusEnum.AuthStatus.errorCode
        width: parent.width
        isError: true
        text: tokenEntry.errorText(AuthCubit.state.errorMessage,
                                   AppLocalizations.current.isRussian)
    }
}

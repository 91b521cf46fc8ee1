import QtQuick
import VoveZaz

// A one-time task of the quests page. Its availability is the task's flag of the account's
// quest information (absent information: completed, no button). Link tasks open their link and
// complete a second later; the share task completes after a verified share; the review task
// passes the completion to the rating popup. The button is disabled while its claim runs.
Item {
    id: block

    property string challenge
    property string title
    property string description
    property bool available: false
    property string buttonText
    property string trailingIconPath: ""
    property bool isLinkTask: false
    property bool isShare: false
    property var pressedAction: null

    readonly property var flags: SubscriptionInfoCubit.state.questsInfo
    readonly property alias taskAction: action
    // Read through the block: the buttons may outlive the action by a moment on teardown.
    readonly property bool busy: action !== null && action.busy

    implicitHeight: section.implicitHeight

    QuestTaskAction {
        id: action
        challengeName: block.challenge
    }

    QuestsSection {
        id: section
        x: 16
        width: parent.width - 32
        title: block.title
        description: block.description
        isAvailable: block.available
        action: block.isShare ? shareButton : mainButton
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: mainButton

        ButtonMain {
            objectName: "questsTaskButton"
            styleType: ButtonStyleType.Color
            text: block.buttonText
            trailingIconPath: block.trailingIconPath
            iconColor: block.trailingIconPath !== "" ? AppTheme.accentRed : undefined
            isLoading: block.busy
            pressedAction: block.busy ? null
                                       : block.isLinkTask ? () => action.openLinkAndComplete()
                                                          : block.pressedAction
        }
    }

    Component {
        id: shareButton

        ButtonShare {
            objectName: "questsTaskShareButton"
            isAccent: false
            enabled: !block.busy
            afterShareAction: opened => action.verifyShareAndComplete(opened)
        }
    }
    // qmllint enable unqualified
}

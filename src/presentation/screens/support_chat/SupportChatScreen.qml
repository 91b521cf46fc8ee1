import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The support conversation: header, the messages (oldest first) and the input line. Opens the
// chat once after its first frame. The list scrolls to the end when messages come or go, when
// loading ends and when a too-large file was refused (which also shows the upload-limit popup).
// The first scroll jumps and keeps a cover over the list for 1.5 s more; later ones glide.
// Items: "supportChatHeader", "chatMessageList", "chatLoadingCover".
Item {
    id: screen
    objectName: "supportChatScreen"

    property var routeArguments
    // Opened by its route: the close icon closes the page as well.
    property bool shownAsPage: false
    signal closeRequested(var result)
    // Set until 1.5 s after the first scroll to the end; never set again.
    property bool firstScroll: true

    // What the state listener saw last, so it acts on changes only. The messages are read from
    // the list's model: rows come and go there, and the state's list is never turned into a
    // script array.
    property bool _seenFileSizeError: false
    property bool _seenInitializing: false

    function _rememberState() {
        const state = ChatCubit.state
        _seenFileSizeError = state.isFileSizeError
        _seenInitializing = state.isInitializing
    }

    function _onStateChanged() {
        const state = ChatCubit.state
        const fileErrorRose = state.isFileSizeError && !_seenFileSizeError
        const loadingEnded = !state.isInitializing && _seenInitializing
        _rememberState()
        if (!fileErrorRose && !loadingEnded)
            return
        scrollLater.restart()
        if (state.isFileSizeError)
            _showFileLimitPopup()
    }

    // Set by a scroll to the end until the user moves the list: messages take their final
    // height only once laid out (rich text, pictures), so the end is kept in view meanwhile.
    property bool _pinnedToEnd: false

    // Where the list rests at its end for the rows laid out now.
    function _endY() {
        return Math.max(messageList.originY,
                        messageList.originY + messageList.contentHeight - messageList.height)
    }

    function _keepEnd() {
        if (!_pinnedToEnd)
            return
        if (!scrollAnimation.running) {
            messageList.positionViewAtEnd()
            return
        }
        // The rows changed height during the glide: it goes on to where the end is now, never
        // past it.
        const end = _endY()
        if (Math.abs(end - scrollAnimation.to) < 0.5)
            return
        scrollAnimation.stop()
        scrollAnimation.to = end
        scrollAnimation.start()
    }

    function _scrollToBottom() {
        if (messageList.width <= 0 || messageList.height <= 0)
            return
        _pinnedToEnd = true
        if (firstScroll) {
            messageList.positionViewAtEnd()
            if (!coverTimer.running)
                coverTimer.start()
            return
        }
        // The rows changed since the last frame: lay them out first, so the glide aims at the
        // end they make and not at the end of the rows they replaced.
        messageList.forceLayout()
        scrollAnimation.stop()
        scrollAnimation.to = _endY()
        scrollAnimation.start()
    }

    function _showFileLimitPopup() {
        ChatCubit.setIsFileSizeError(false)
        Platform.startOpenPopup(PopupNames.fileLimitExceededPopup, {})
    }

    // Closing the chat puts the settings pane's default view back wherever the chat is shown
    // (which also tells the chat the user left); as a page it closes its page too.
    function _onClose() {
        AdaptiveScreenCubit.resetSettingsWidget()
        if (shownAsPage)
            closeRequested(undefined)
    }

    Component.onCompleted: _rememberState()

    // Opens the chat after the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: ChatCubit.startOnOpenChat()
    }

    Connections {
        target: ChatCubit
        function onStateChanged() {
            screen._onStateChanged()
        }
    }

    // A burst of messages is one change of the rows, so one scroll.
    Connections {
        target: ChatCubit.messageModel
        function onRowsInserted() {
            scrollLater.restart()
        }
        function onRowsRemoved() {
            scrollLater.restart()
        }
        function onModelReset() {
            scrollLater.restart()
        }
    }

    Timer {
        id: coverTimer
        interval: 1500
        onTriggered: screen.firstScroll = false
    }

    NumberAnimation {
        id: scrollAnimation
        objectName: "chatScrollAnimation"
        target: messageList
        property: "contentY"
        duration: 300
        easing.type: Easing.InOutQuad
        onFinished: screen._keepEnd()
    }

    ScreenHeader {
        id: header
        objectName: "supportChatHeader"
        width: parent.width
        title: AppLocalizations.current.pick("Online chat", "Онлайн-чат")
        closeAction: () => screen._onClose()
    }

    ListView {
        id: messageList
        objectName: "chatMessageList"
        anchors.top: header.bottom
        anchors.topMargin: 20
        anchors.bottom: inputArea.top
        width: parent.width
        clip: true
        spacing: 16
        boundsBehavior: Flickable.StopAtBounds
        // Rows follow the conversation one message each: a changed message updates its row in
        // place and the list keeps its position.
        model: ChatCubit.messageModel
        ScrollBar.vertical: ScrollBarApp {}
        onContentHeightChanged: screen._keepEnd()
        onHeightChanged: screen._keepEnd()
        onMovementStarted: screen._pinnedToEnd = false

        delegate: ChatMessage {
            required property var modelData
            width: ListView.view.width - 16
            message: modelData
        }
    }

    Rectangle {
        objectName: "chatLoadingCover"
        anchors.fill: messageList
        visible: ChatCubit.state.isInitializing || screen.firstScroll
        color: AppTheme.theme.primaryColor

        // Takes the clicks meant for the hidden list.
        MouseArea {
            anchors.fill: parent
        }

        CircularProgressLoader {
            anchors.centerIn: parent
        }
    }

    ChatInputArea {
        id: inputArea
        anchors.bottom: parent.bottom
        width: parent.width
    }

    // Runs after this turn of the event loop and never after the view is gone (a deferred call
    // of a method would reach a destroyed object).
    Timer {
        id: scrollLater
        interval: 0
        onTriggered: screen._scrollToBottom()
    }
}

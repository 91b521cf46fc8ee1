pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// Route "/story/:id": the four tip stories, 10 s each with progress bars, starting with the
// chosen one and going round. A press in the left third goes back a page, elsewhere forward;
// a downward swipe or the end of the last page leaves the viewer.
Item {
    id: root
    objectName: "storyViewerScreen"

    property var routeArguments
    readonly property string storyId: routeArguments && routeArguments.id !== undefined
                                      ? String(routeArguments.id) : ""
    // Computed once, when the viewer opens.
    property real pictureHeight: 0
    readonly property var current: player.stories.length > 0
                                   ? player.stories[player.currentIndex] : null
    property bool isShown: true

    function checkCanPop() {
        if (!isShown)
            return
        isShown = false
        player.stop()
        if (AppRouter.canPop)
            AppRouter.pop()
        else
            AppRouter.go("/home")
    }

    StoryPlayer {
        id: player
        objectName: "storyPlayer"
        onFinished: root.checkCanPop()
    }

    // Once the router has handed over the arguments.
    function open() {
        pictureHeight = 0.7 * (Window.height > 0 ? Window.height : height)
        player.start(storyId)
    }

    // After the first frame; the timer goes with the view, so nothing runs on a view that has
    // gone.
    Timer {
        interval: 0
        running: true
        onTriggered: root.open()
    }
    Component.onDestruction: {
        isShown = false
        player.stop()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
    }

    // The page: the current story's picture 80 below the top.
    Item {
        objectName: "storyPage"
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        height: root.pictureHeight

        Image {
            objectName: "storyPicture"
            y: 80
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            height: Math.max(0, parent.height - 80)
            sourceSize.width: Math.round(width)
            sourceSize.height: Math.round(height)
            fillMode: Image.PreserveAspectFit
            source: !root.current ? ""
                    : "qrc:/" + (AppTheme.isDark ? root.current.picture : root.current.pictureLight)
        }

        Row {
            id: progressBars
            objectName: "storyProgressBars"
            x: 16
            y: 20
            width: parent.width - 32
            spacing: 4

            Repeater {
                model: player.stories.length

                Rectangle {
                    id: progressBar
                    required property int index
                    objectName: "storyProgress_" + index
                    width: (progressBars.width
                            - progressBars.spacing * (player.stories.length - 1))
                           / Math.max(1, player.stories.length)
                    height: 3
                    radius: 1.5
                    color: AppTheme.secondaryGrey
                    opacity: 0.9

                    Rectangle {
                        height: parent.height
                        radius: parent.radius
                        color: AppTheme.accentRed
                        width: parent.width * (progressBar.index < player.currentIndex ? 1
                                               : progressBar.index > player.currentIndex ? 0
                                               : player.progress)
                    }
                }
            }
        }
    }

    Row {
        objectName: "storyTopRow"
        x: 16
        y: 36
        width: parent.width - 32
        spacing: 16

        StoryCircle {
            anchors.verticalCenter: parent.verticalCenter
            story: root.current
            size: 32
        }

        StoryDateText {
            id: dateText
            anchors.verticalCenter: parent.verticalCenter
        }

        Item {
            width: Math.max(0, parent.width - 32 - dateText.width - close.width - 3 * 16)
            height: 1
        }

        IconButtonApp {
            id: close
            objectName: "storyClose"
            anchors.verticalCenter: parent.verticalCenter
            isFilled: false
            iconPath: "assets/icons/close.svg"
            pressedAction: () => root.checkCanPop()
        }
    }

    TextApp {
        objectName: "storyText"
        x: 16
        y: root.pictureHeight + 48
        width: parent.width - 32
        textAlign: Text.AlignHCenter
        text: root.current ? QuestsTexts.storyText(root.current.id,
                                                   AppLocalizations.current.isRussian) : ""
        style: TextNumberStyle.Title
    }

    // Taken on touch-down over everything, without taking the press from the close icon.
    PointHandler {
        objectName: "storyTap"
        onActiveChanged: {
            if (!active)
                return
            if (point.position.x < root.width / 3)
                player.previous()
            else
                player.next()
        }
    }

    DragHandler {
        objectName: "storySwipe"
        target: null
        xAxis.enabled: false
        onActiveChanged: {
            if (!active && translation.y > 0)
                root.checkCanPop()
        }
    }
}

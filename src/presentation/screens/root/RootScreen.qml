pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The desktop frame: the 36-pixel title bar (drag to move, minimise, close to the tray) over every
// page after the splash, and, over the shell's branches, the top row with the logo and the first
// four branches; below them the page area where the router draws the current branch (`pageTop`
// says where it starts). It also keeps the root screen's reactions alive for as long as the
// shell exists.
Item {
    id: rootScreen
    objectName: "rootScreen"

    readonly property real titleBarHeight: 36
    readonly property real pageTop: titleBarHeight + topRow.height
    readonly property bool onAuth: AppRouter.currentLocation === "/auth"
    // A full-window page stands right below the title bar.
    readonly property bool onBranch: AppRouter.currentBranch >= 0

    // The branch names of the top row by path.
    function itemName(path) {
        const names = {
            "home": ["Home", "Главная"],
            "exceptions": ["Exceptions", "Исключения"],
            "settings": ["Settings", "Настройки"],
            "subscription_desktop": ["Subscription", "Подписка"]
        }
        const pair = names[path.substring(1)]
        return pair ? AppLocalizations.current.pick(pair[0], pair[1]) : ""
    }

    RootScreenFlow {
        id: listeners
    }

    // The tray and the window's close handling live from the frame on (the first page after the
    // splash), never over the splash.
    Component.onCompleted: ContextMenuApp.startWithFrame()

    Rectangle {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: rootScreen.titleBarHeight
        color: AppTheme.theme.primaryColor

        // The free part of the bar moves the window.
        DragHandler {
            target: null
            onActiveChanged: {
                if (active && rootScreen.Window.window)
                    rootScreen.Window.window.startSystemMove()
            }
        }

        Row {
            objectName: "titleBarButtons"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            TitleBarButton {
                objectName: "minimizeButton"
                iconPath: "assets/icons/collapse.svg"
                onClicked: ContextMenuApp.startMinimizeWindow()
            }
            TitleBarButton {
                objectName: "closeButton"
                iconPath: "assets/icons/close.svg"
                onClicked: ContextMenuApp.startHideToTray()
            }
        }
    }

    // The band under the top row changes with the theme in the same frame as its texts and the
    // page; the root's background behind it fades and would leave the texts on the old colour.
    Rectangle {
        objectName: "topRowBand"
        visible: rootScreen.onBranch
        y: titleBar.height
        width: parent.width
        height: topRow.height
        color: AppTheme.theme.primaryColor
    }

    Item {
        id: topRow
        objectName: "topRow"
        visible: rootScreen.onBranch
        y: titleBar.height
        x: 24
        width: parent.width - 48
        height: topRowContent.implicitHeight
        // The sign-in page cannot be left through the top row.
        enabled: !rootScreen.onAuth

        Row {
            id: topRowContent
            spacing: 0

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    radius: 8
                }
                LogoTitle {
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Item {
                width: 22
                height: 1
            }

            Repeater {
                // The first four navigation items, as a plain array to cut.
                model: Array.from(AppRouter.navigationItems()).slice(0, 4)

                delegate: Item {
                    id: tab
                    required property var modelData
                    readonly property bool current: AppRouter.currentBranch === modelData.index

                    objectName: "tab_" + modelData.path.substring(1)
                    anchors.verticalCenter: parent.verticalCenter
                    // A shown count sticks out of the button's corner: the tab that carries
                    // one keeps room for it, shown or not, so it never lies on the next tab
                    // (which may be the filled one) and its coming moves no tab.
                    width: tabButton.implicitWidth + (badge.visible ? 8 : 0)
                    height: tabButton.implicitHeight

                    ButtonMain {
                        id: tabButton
                        objectName: "tabButton"
                        text: rootScreen.itemName(tab.modelData.path) + " "
                        keepCase: true
                        styleType: tab.current ? ButtonStyleType.Color
                                               : ButtonStyleType.Transparent
                        leadingIconPath: tab.modelData.icon
                        iconColor: tab.current ? AppTheme.accentRed : AppTheme.theme.hintColor
                        // The icon changes colour with the route (the start's sign-in page
                        // leaves no tab current): the colour left behind is not kept.
                        iconsCached: false
                        textStyle: TextNumberStyle.Title
                        horizontalPadding: 8
                        spacing: 8
                        radius: 4
                        pressedAction: () => listeners.onTap(tab.modelData.index)
                    }

                    // The unread support messages, over the button's top right corner.
                    UnreadMessagedBadge {
                        id: badge
                        objectName: "tabUnreadBadge"
                        visible: tab.modelData.hasBadge
                        compact: true
                        highlighted: tab.current
                        anchors.right: tabButton.right
                        anchors.top: parent.top
                        anchors.rightMargin: -4
                        anchors.topMargin: -2
                    }
                }
            }
        }
    }
}

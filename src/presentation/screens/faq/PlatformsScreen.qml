pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// Where else the service runs: every platform leads to the website; the website's permanent
// address can be copied (the box) or shared. The address is read anew on every use, so a
// mirror chosen at start-up is what the page shows, copies, shares and opens.
// Items: "platformsHeader", "platformCell_<name>", "permanentLinkBox", "permanentLinkAddress",
// "platformsShareButton".
Item {
    id: screen
    objectName: "platformsScreen"

    property var routeArguments
    // Opened by its route: the close icon closes the page instead of the side pane.
    property bool shownAsPage: false
    signal closeRequested(var result)
    property string webUrl: PlatformsPage.webUrl()

    readonly property var platforms: [
        {"name": "iOS", "icon": "assets/icons/apple.svg"},
        {"name": "Android", "icon": "assets/icons/android.svg"},
        {"name": "Apple TV", "icon": "assets/icons/apple_tv.svg"},
        {"name": "Android TV", "icon": "assets/icons/android_tv.svg"},
        {"name": "Mac OS", "icon": "assets/icons/mac_os.svg"},
        {"name": "Windows", "icon": "assets/icons/windows.svg"},
        {"name": "Linux", "icon": "assets/icons/linux.svg"}
    ]

    // The address in use now, and shown from now on.
    function currentUrl() {
        webUrl = PlatformsPage.webUrl()
        return webUrl
    }

    onVisibleChanged: if (visible) webUrl = PlatformsPage.webUrl()

    // One page that scrolls when the window is too low for all of it (the side pane).
    readonly property bool scrollsItself: true

    Flickable {
        id: page
        objectName: "platformsScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, pageBody.implicitHeight)
        interactive: contentHeight > height + 0.5
        boundsBehavior: Flickable.StopAtBounds
        // Beside the page, in the margin it stands in.
        ScrollBar.vertical: ScrollBarApp {
            parent: screen
            x: screen.width + 8
            height: screen.height
        }

        Item {
            id: pageBody
            width: page.width
            height: page.contentHeight
            implicitHeight: top.height + 24 + cells.height + 24 + actions.height

            Column {
                id: top
                width: parent.width
                spacing: 24

                ScreenHeader {
                    objectName: "platformsHeader"
                    width: parent.width
                    title: AppLocalizations.current.pick("Platforms", "Платформы")
                    style: TextNumberStyle.H2
                    closeAction: () => {
                        if (screen.shownAsPage)
                            screen.closeRequested(undefined)
                        else
                            AdaptiveScreenCubit.resetSubscriptionWidget()
                    }
                }

                TextApp {
                    objectName: "platformsIntro"
                    width: parent.width
                    text: AppLocalizations.current.pick("VoveZAZ is available on all platforms",
                                                        "VoveZAZ доступен на всех платформах").toUpperCase()
                    style: TextNumberStyle.H3
                    isSecondary: true
                }
            }

            // The platform cells, two a row, under the intro.
            Grid {
                id: cells
                objectName: "platformsList"
                anchors.top: top.bottom
                anchors.topMargin: 24
                width: parent.width
                columns: 2
                rowSpacing: 16
                columnSpacing: 16

                Repeater {
                    model: screen.platforms

                    Rectangle {
                        id: cell
                        required property var modelData
                        objectName: "platformCell_" + modelData.name.replace(" ", "_")
                        width: (cells.width - cells.columnSpacing) / 2
                        height: 48
                        radius: 8
                        color: "transparent"
                        border.width: 1
                        border.color: AppTheme.theme.hintColor

                        Row {
                            anchors.centerIn: parent
                            spacing: 8

                            SvgIconApp {
                                anchors.verticalCenter: parent.verticalCenter
                                path: cell.modelData.icon
                            }

                            TextApp {
                                anchors.verticalCenter: parent.verticalCenter
                                text: cell.modelData.name.toUpperCase()
                                style: TextNumberStyle.H3
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: Platform.startOpenLink(screen.currentUrl())
                        }
                    }
                }
            }

            Column {
                id: actions
                objectName: "platformsActions"
                // At the bottom when there is room, else right under the cells.
                y: Math.max(cells.y + cells.height + 24, parent.height - height)
                width: parent.width
                spacing: 16

                Rectangle {
                    objectName: "permanentLinkBox"
                    width: parent.width
                    height: linkColumn.implicitHeight + 32
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: AppTheme.theme.hintColor

                    Column {
                        id: linkColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 8

                        Item {
                            width: parent.width
                            height: Math.max(linkTitle.implicitHeight, copyIcon.height)

                            TextApp {
                                id: linkTitle
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - copyIcon.width - 8
                                text: AppLocalizations.current.pick("Permanent link",
                                                                    "Вечная ссылка").toUpperCase()
                                style: TextNumberStyle.H3
                            }

                            SvgIconApp {
                                id: copyIcon
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                path: "assets/icons/copy_outlined.svg"
                            }
                        }

                        TextApp {
                            objectName: "permanentLinkAddress"
                            width: parent.width
                            text: screen.webUrl
                            style: TextNumberStyle.Body
                            isSecondary: true
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: PlatformsPage.copyText(screen.currentUrl())
                    }
                }

                ButtonMain {
                    objectName: "platformsShareButton"
                    width: parent.width
                    styleType: ButtonStyleType.Accent
                    textStyle: TextNumberStyle.H3
                    isExpanded: true
                    text: AppLocalizations.current.pick("Share", "Поделиться")
                    pressedAction: () => Platform.startShare(screen.currentUrl())
                }
            }
        }
    }
}

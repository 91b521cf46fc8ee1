import QtQuick
import VoveZaz

// The app root: the current theme and language for the whole tree, the router's pages and
// popups, and, from the first page after the splash on, the desktop frame.
Item {
    id: root
    objectName: "voveZazRoot"
    property var entrypointArguments: []

    // The frame stands from the first page after the splash on, whatever that page is (a start
    // by link may open a full-window page first): the title bar with the window's controls, the
    // tray and the root reactions. It stays once shown: its reactions live as long as the run.
    property bool shellShown: AppRouter.currentLocation !== ""
                              && AppRouter.currentLocation !== "/splash"
    onShellShownChanged: if (shellShown) shellLoader.active = true

    Component.onCompleted: {
        BlocProviders.mount(entrypointArguments)
        if (Window.window)
            Window.window.title = "Vove ZAZ"
        Qt.uiLanguage = Qt.binding(() => AppLocalizations.current.localeName)
        if (shellShown)
            shellLoader.active = true
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
        Behavior on color {
            ColorAnimation {
                duration: 200
            }
        }
    }

    // Made by its file, not inline: the splash's first frame does not wait for the shell's views
    // to load.
    Loader {
        id: shellLoader
        objectName: "shell"
        anchors.fill: parent
        active: false
        visible: root.shellShown
        source: "qrc:/qt/qml/VoveZaz/presentation/screens/root/RootScreen.qml"
    }

    RouterView {
        id: routerView
        anchors.fill: parent
        // (The shell is loaded by its file, so its type is not known here.)
        branchTop: shellLoader.item ? shellLoader.item.pageTop : 0 // qmllint disable type
        frameTop: shellLoader.item && root.shellShown ? shellLoader.item.titleBarHeight : 0 // qmllint disable type
    }

    // Over the whole frame, once the shell shows: a primary press brings the window forward (and
    // still reaches the control under it); a secondary press opens the context menu. (Made with
    // the shell: the splash page reads none of the Qt namespace's enumerations.)
    Loader {
        anchors.fill: parent
        active: root.shellShown
        sourceComponent: Component {
            MouseArea {
                objectName: "frameMouseArea"
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressed: mouse => {
                    if (mouse.button === Qt.RightButton) {
                        root.openContextMenu(mouse.x, mouse.y)
                        return
                    }
                    ContextMenuApp.startShowWindow()
                    mouse.accepted = false
                }
            }
        }
    }

    // The context menu is made at its first opening, as the shell's other views: nothing of it
    // is loaded for the splash page.
    property var contextMenu: null
    function openContextMenu(x, y) {
        if (!contextMenu) {
            const component = Qt.createComponent(
                "qrc:/qt/qml/VoveZaz/presentation/screens/root/ContextMenuView.qml")
            contextMenu = component.createObject(root)
        }
        contextMenu.openAt(x, y)
    }
}

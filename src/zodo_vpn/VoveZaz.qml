import QtQuick
import VoveZaz

// The app root: the current theme and language for the whole tree, the router's pages and
// popups, and, from the first page of the shell on, the desktop frame around the branches.
Item {
    id: root
    objectName: "voveZazRoot"
    property var entrypointArguments: []

    // The shell stays once it has been shown: its reactions live as long as the run.
    property bool shellShown: AppRouter.currentBranch >= 0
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

    Loader {
        id: shellLoader
        objectName: "shell"
        anchors.fill: parent
        active: false
        visible: root.shellShown
        sourceComponent: RootScreen {}
    }

    RouterView {
        id: routerView
        anchors.fill: parent
        branchTop: shellLoader.item ? (shellLoader.item as RootScreen).pageTop : 0
    }

    // Over the whole frame: a primary press brings the window forward (and still reaches the
    // control under it); a secondary press opens the context menu.
    MouseArea {
        objectName: "frameMouseArea"
        anchors.fill: parent
        enabled: root.shellShown
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton) {
                contextMenu.openAt(mouse.x, mouse.y)
                return
            }
            ContextMenuApp.startShowWindow()
            mouse.accepted = false
        }
    }

    ContextMenuView {
        id: contextMenu
    }
}

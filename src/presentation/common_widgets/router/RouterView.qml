pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// Shows the router's stack: the topmost page with every popup above it. Pages below stay
// loaded but hidden, so they keep their state while something covers them; so do the kept
// pages of the shell's branches that are not shown (`parked`).
//
// What a view may declare to take part (all optional):
//   property var routeArguments      the page's path parameters and "extra", or the popup's
//                                    arguments
//   property bool shownAsDialog      true when shown as a popup, false as a page (a side pane
//                                    leaves it false), so the view knows how to close itself
//   property bool shownAsPage        true when shown as a page of its own route (a side pane
//                                    leaves it false): a pane's view then closes its page and
//                                    loads what the pane's opener would have loaded
//   signal closeRequested(var result) closes this entry, answering a caller that waits on it
//   property bool refusesDismiss     while true, a click outside the popup (or Escape) does not
//                                    close it
//   function escapeDismissal()       a page's own answer to Escape while no popup stands above
//                                    it: the closing as a function, or null
//
// Escape is handled here, once for every popup and pane: it closes the topmost popup exactly
// when a click outside would; with no popup above the page it does what the page answers by
// escapeDismissal(), or else closes the view in the page's side pane as that view's close icon
// would (see AdaptiveScreenContainer.paneDismissal).
Item {
    id: routerView
    objectName: "routerView"

    // Pages and dialogs stand on the theme's primary colour; the scrim dims what is behind a
    // dialog.
    property color backgroundColor: AppTheme.theme.primaryColor
    property color scrimColor: "#80000000"
    // Where the shell's page area starts: pages of a branch stand below the desktop frame's title
    // bar and top row; other pages and the popups take the whole view.
    property real branchTop: 0
    // Where the other pages start: below the frame's title bar, which keeps the window's controls
    // over every page but the splash. Full-screen popups leave that bar uncovered too; 0 while
    // the window shows none.
    property real frameTop: 0
    readonly property var twoPaneScreens: ["HomeScreen", "SettingsScreen",
                                           "SubscriptionScreenDesktop", "ExceptionsScreen"]

    Component.onCompleted: AppRouter.attachPopupHost()
    Component.onDestruction: AppRouter.detachPopupHost()

    // Whether `view` declares the optional property `name` (see above) and it is true now. Views
    // are of any type, so this reads it by name.
    function viewFlag(view, name) {
        return !!view && view[name] === true
    }

    // What Escape closes now, as a function, or null when it closes nothing.
    function escapeAction() {
        // The stack's top, not the last delegate: the kept pages of other branches come last.
        const top = entriesRepeater.itemAt(AppRouter.topIndex)
        if (!top)
            return null
        if (top.isPopup) {
            // The same rule as the scrim's: refused for now, not dismissible, or no outside.
            const key = top.modelData.key
            if (viewFlag(top.view, "refusesDismiss") || !AppRouter.canDismissPopup(key))
                return null
            return () => AppRouter.dismissPopup(key)
        }
        // (Views are of any type: the optional function is read by name.)
        if (top.view && typeof top.view["escapeDismissal"] === "function")
            return top.view["escapeDismissal"]()
        const host = paneHostIn(top.view)
        return host !== null ? host.paneDismissal() : null
    }

    // The first shown two-pane container in `item`, or null.
    function paneHostIn(item) {
        if (!item || !item.visible)
            return null
        if (typeof item.paneDismissal === "function")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = paneHostIn(item.children[i])
            if (found !== null)
                return found
        }
        return null
    }

    // An open menu closes on Escape by itself; two owners of the key would take turns. The
    // shortcut follows the menu one turn of the event loop later: the menu closes inside the
    // dispatch of that very key, and the shortcut must not be taken up again in the middle of it.
    property bool _menuOpen: false
    // (The watch is loaded by its file, so its type is not known here.)
    readonly property bool _overlayShown: overlayWatch.item ? overlayWatch.item.shown : false // qmllint disable type
    // Made once a view other than the splash page stands in the stack: only those open the
    // controls' popups, and the splash's first frame waits for none of the controls.
    Loader {
        id: overlayWatch
        active: false
        source: "OverlayWatch.qml"
    }
    function _followOverlay() {
        routerView._menuOpen = routerView._overlayShown
    }
    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    on_OverlayShownChanged: Qt.callLater(_followOverlay) // qmllint disable type

    Shortcut {
        objectName: "escapeShortcut"
        // (qmllint 6.4 does not find QtQuick's StandardKey.)
        sequences: [StandardKey.Cancel] // qmllint disable unqualified
        // The whole window (the default context: naming it reads the Qt namespace's
        // enumerations, which the splash page otherwise does without).
        enabled: !routerView._menuOpen
        onActivated: {
            // Closed after the key's dispatch, which may still hold the views that go.
            const action = routerView.escapeAction()
            if (action !== null)
                Qt.callLater(action)
        }
    }

    Repeater {
        id: entriesRepeater
        model: AppRouter.entries

        delegate: Item {
            id: slot

            required property int index
            required property var modelData
            readonly property bool isPopup: modelData.isPopup
            readonly property bool fullScreen: isPopup
                                               && modelData.options.isFullScreen === true
            // The entry's view once loaded.
            // (The popup's frame is loaded by its file, so its type is not known here.)
            readonly property Item popupView: popupPart.item ? popupPart.item.view : null // qmllint disable type
            readonly property Item view: (isPopup ? popupView : pageLoader.item) as Item
            // Read once: the frame keeps the insets of the window size it opened in.
            property var frame: ({})

            objectName: "routerEntry_" + modelData.routeName
            width: routerView.width
            height: routerView.height
            z: index
            visible: !modelData.parked && index >= AppRouter.topPageIndex
            // The page's own location, for views that show what belongs to their page (a side
            // pane) while another page is shown.
            readonly property string routerPageLocation: isPopup ? "" : modelData.location

            Component.onCompleted: {
                if (modelData.routeName !== "SplashScreen")
                    overlayWatch.active = true
                if (isPopup)
                    frame = AppRouter.popupFrame(routerView.width, routerView.height,
                                                 modelData.options)
            }

            // The registered view of the entry, or the named placeholder while it has none. The
            // placeholders live in files of their own: a Loader cannot create a component of this
            // file (Qt 6.4).
            function show(loader) {
                const url = AppRouter.viewUrl(modelData.routeName)
                if (url.toString() === "")
                    loader.setSource(Qt.resolvedUrl(routerView.twoPaneScreens.includes(
                                                        modelData.routeName)
                                                    ? "TwoPaneRoutePlaceholder.qml"
                                                    : "RoutePlaceholder.qml"),
                                     { routeName: modelData.routeName })
                else
                    loader.setSource(url)
            }

            function prepare(item) {
                if (!item)
                    return
                if ("routeArguments" in item)
                    item.routeArguments = slot.modelData.arguments
                if ("shownAsDialog" in item)
                    item.shownAsDialog = slot.isPopup
                if ("shownAsPage" in item)
                    item.shownAsPage = !slot.isPopup
                if (item.closeRequested)
                    item.closeRequested.connect(function(result) {
                        AppRouter.closeEntry(slot.modelData.key, result)
                    })
            }

            readonly property real pageTop: isPopup ? 0
                                                    : modelData.branch >= 0 ? routerView.branchTop
                                                                            : routerView.frameTop

            Rectangle {
                y: slot.pageTop
                width: parent.width
                height: parent.height - slot.pageTop
                visible: !slot.isPopup
                color: routerView.backgroundColor
            }

            // A view made for a side pane (the DNS page, the chat, ...) opened by its route
            // stands inset from the window's edges.
            readonly property real pageInset: !isPopup
                                              && AppRouter.isSidePaneView(modelData.routeName)
                                              ? 24 : 0

            Loader {
                id: pageLoader
                objectName: "routePage"
                x: slot.pageInset
                y: slot.pageTop + slot.pageInset
                width: parent.width - 2 * slot.pageInset
                height: parent.height - slot.pageTop - 2 * slot.pageInset
                onLoaded: slot.prepare(item)
                Component.onCompleted: {
                    if (!slot.isPopup)
                        slot.show(pageLoader)
                }
            }

            // The top popup holds the keyboard: a control of the page behind it (the button
            // that opened it) must not take Enter again.
            readonly property bool isTopPopup: isPopup && index === AppRouter.topIndex
            function takeKeys() {
                if (isTopPopup && popupPart.item)
                    popupPart.forceActiveFocus()
            }
            onIsTopPopupChanged: takeKeys()

            // A popup's scrim and frame, made only for a popup: a page does without them, and
            // the splash page's first frame waits for none of their controls.
            Loader {
                id: popupPart
                anchors.fill: parent
                onLoaded: slot.takeKeys()
                Component.onCompleted: {
                    if (slot.isPopup)
                        setSource(Qt.resolvedUrl("RoutePopupFrame.qml"),
                                  { entry: slot, routerView: routerView })
                }
            }
        }
    }
}

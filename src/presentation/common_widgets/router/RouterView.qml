pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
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
//
// Escape is handled here, once for every popup and pane: it closes the topmost popup exactly
// when a click outside would; with no popup above the page it closes the view in the page's
// side pane as that view's close icon would (see AdaptiveScreenContainer.paneDismissal).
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
        const top = entriesRepeater.itemAt(entriesRepeater.count - 1)
        if (!top)
            return null
        if (top.isPopup) {
            // The same rule as the scrim's: refused for now, not dismissible, or no outside.
            const key = top.modelData.key
            if (viewFlag(top.view, "refusesDismiss") || !AppRouter.canDismissPopup(key))
                return null
            return () => AppRouter.dismissPopup(key)
        }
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
    readonly property bool _overlayShown: routerView.T.Overlay.overlay !== null
                                          && routerView.T.Overlay.overlay.visible
    function _followOverlay() {
        routerView._menuOpen = routerView._overlayShown
    }
    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    on_OverlayShownChanged: Qt.callLater(_followOverlay) // qmllint disable type

    Shortcut {
        objectName: "escapeShortcut"
        // (qmllint 6.4 does not find QtQuick's StandardKey.)
        sequences: [StandardKey.Cancel] // qmllint disable unqualified
        context: Qt.WindowShortcut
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
            readonly property Item view: (isPopup ? popupLoader.item : pageLoader.item) as Item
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

            readonly property real pageTop: !isPopup && modelData.branch >= 0 ? routerView.branchTop
                                                                               : 0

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

            // Behind a dialog: a click here dismisses it unless it says otherwise.
            Rectangle {
                anchors.fill: parent
                visible: slot.isPopup && !slot.fullScreen
                color: routerView.scrimColor

                MouseArea {
                    objectName: "popupScrimArea"
                    anchors.fill: parent
                    onClicked: {
                        // A popup may refuse for a while (a download or an exit under way).
                        if (routerView.viewFlag(popupLoader.item, "refusesDismiss"))
                            return
                        AppRouter.dismissPopup(slot.modelData.key)
                    }
                }
            }

            Rectangle {
                id: popupFrame
                objectName: "popupFrame"
                visible: slot.isPopup
                x: slot.frame.x || 0
                y: slot.fullScreen ? 0
                                   : Math.max(slot.frame.top || 0, (slot.height - height) / 2)
                width: slot.frame.width || 0
                height: slot.fullScreen
                        ? slot.height
                        : Math.min(slot.frame.maxHeight || 0,
                                   popupLoader.implicitHeight + (slot.frame.paddingTop || 0)
                                   + (slot.frame.paddingBottom || 0))
                radius: slot.frame.radius || 0
                color: slot.fullScreen ? "transparent" : routerView.backgroundColor
                clip: true

                // Clicks inside the frame do not reach the scrim.
                MouseArea {
                    anchors.fill: parent
                }

                // A view taller than the frame allows scrolls inside the padding, so its end
                // keeps the padding; a view that scrolls by itself gets the room as it is.
                Flickable {
                    id: popupScroll
                    objectName: "routePopupScroll"
                    x: slot.frame.paddingLeft || 0
                    y: slot.frame.paddingTop || 0
                    width: popupFrame.width - x - (slot.frame.paddingRight || 0)
                    height: popupFrame.height - y - (slot.frame.paddingBottom || 0)
                    // Measured a turn after a change rather than bound: a view whose natural height
                    // follows the height it is given would otherwise chase its own size.
                    property bool overflows: false
                    property real neededHeight: 0
                    // Reads the view's optional flag by name itself, not through routerView:
                    // this may run while the entry is being removed, out of reach of outer ids.
                    function measure() {
                        const flag = "scrollsItself"
                        const view = popupLoader.item
                        neededHeight = popupLoader.implicitHeight
                        overflows = view !== null && view[flag] !== true
                                    && neededHeight > height + 0.5
                    }
                    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
                    function measureLater() {
                        Qt.callLater(measure) // qmllint disable type
                    }
                    onHeightChanged: measureLater()
                    clip: overflows
                    interactive: overflows
                    boundsBehavior: Flickable.StopAtBounds
                    contentWidth: width
                    contentHeight: popupLoader.height
                    ScrollBar.vertical: ScrollBarApp {
                        objectName: "routePopupScrollBar"
                        // In the frame's right padding when it has one.
                        parent: popupFrame
                        x: popupFrame.width - Math.max(width, (slot.frame.paddingRight || 0)
                                                              / 2 + width / 2)
                        y: popupScroll.y
                        height: popupScroll.height
                    }

                    Loader {
                        id: popupLoader
                        objectName: "routePopup"
                        onImplicitHeightChanged: popupScroll.measureLater()
                        onItemChanged: popupScroll.measureLater()
                        width: popupScroll.width
                        height: popupScroll.overflows ? popupScroll.neededHeight : popupScroll.height
                        onLoaded: slot.prepare(item)
                        Component.onCompleted: {
                            if (slot.isPopup)
                                slot.show(popupLoader)
                        }
                    }
                }
            }
        }
    }
}

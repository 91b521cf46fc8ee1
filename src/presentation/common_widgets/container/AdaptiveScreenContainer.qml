import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The two-pane body of the main screens: the screen's own content on the left, on the right
// the side pane the current route asks for. Panes of AdaptiveScreenCubit are descriptors
// {view, arguments}; the view is loaded by name and gets the arguments as `routeArguments`
// (a view without a file yet shows its name). Both halves are always there, equally wide.
FocusScope {
    id: container
    objectName: "adaptiveScreenContainer"

    property Component child: null
    property bool isScrollable: false
    // {left, top, right, bottom}; none: 24 across, 16 on top, 24 or 12 at the bottom.
    property var padding
    property Component sidePane: null

    // The pane of a location: "sidePane" for the caller's own element, a descriptor from the
    // state, or null for none.
    function paneFor(location, hasSidePane, state) {
        switch (location) {
        case "/home":
            return hasSidePane ? "sidePane" : (state.homeScreenWidget || null)
        case "/settings":
            return state.settingsScreenWidget || null
        case "/subscription_desktop":
            return state.subscriptionScreenWidget || null
        case "/exceptions":
        case "/auth":
            return hasSidePane ? "sidePane" : null
        default:
            return null
        }
    }

    // The location of the page this container belongs to: a kept page of another branch, or a
    // page under a full-window one, keeps its own pane. Outside the router: the current one.
    readonly property string location: {
        for (let item = container.parent; item; item = item.parent) {
            if (item.routerPageLocation !== undefined && item.routerPageLocation !== "")
                return item.routerPageLocation
        }
        return AppRouter.currentLocation
    }
    readonly property var pane: paneFor(location, sidePane !== null, AdaptiveScreenCubit.state)
    readonly property bool _isLargeDesktop: Window.width >= 0 && Platform.isLargeDesktop()
    readonly property var _insets: padding !== undefined && padding !== null
                                   ? padding
                                   : {
                                         "left": 24,
                                         "top": 16,
                                         "right": 24,
                                         "bottom": _isLargeDesktop ? 24 : 12
                                     }
    readonly property real halfWidth: Math.max(0, (width - _insets.left - _insets.right - 24) / 2)

    // Escape over the page (RouterView): the view in the pane closes as its own close icon
    // would, so whatever that icon does first (cancel, reset a form) happens too. A pane without
    // a close icon, the screen's own pane and a view that refuses for now stay. Answers the
    // closing as a function, or null.
    function paneDismissal() {
        const shown = paneLoader.item
        if (container.pane === null || container.pane === "sidePane" || !shown
                || viewFlag(shown, "refusesDismiss"))
            return null
        const icon = closeIconIn(shown)
        if (icon === null)
            return null
        return () => {
            if (icon.visible && icon.enabled)
                icon.clicked()
        }
    }

    // Whether `view` declares the optional property `name` (as RouterView reads them) and it is
    // true now. Views are of any type, so this reads it by name.
    function viewFlag(view, name) {
        return !!view && view[name] === true
    }

    function closeIconIn(item) {
        if (!item || !item.visible)
            return null
        if (["popupHeaderClose", "screenHeaderClose", "imagePopupClose"].includes(item.objectName)
                && item.enabled)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = closeIconIn(item.children[i])
            if (found !== null)
                return found
        }
        return null
    }

    Item {
        id: body
        x: container._insets.left
        y: container._insets.top
        width: container.width - container._insets.left - container._insets.right
        height: container.height - container._insets.top - container._insets.bottom

        Item {
            id: leftHalf
            objectName: "adaptiveLeftPane"
            width: container.halfWidth
            height: body.height

            Loader {
                objectName: "adaptiveChild"
                active: !container.isScrollable
                anchors.fill: parent
                sourceComponent: container.child
            }

            Flickable {
                id: scroller
                objectName: "adaptiveChildScroll"
                visible: container.isScrollable
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: scrolledChild.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                // Inside the left half, in the middle of the 20 px its content keeps free on the
                // right: in the gap between the halves it would read as the right pane's.
                ScrollBar.vertical: ScrollBarApp {
                    objectName: "adaptiveChildScrollBar"
                    parent: leftHalf
                    x: leftHalf.width - 10 - width / 2
                    height: leftHalf.height
                }

                Loader {
                    id: scrolledChild
                    active: container.isScrollable
                    width: scroller.width
                    sourceComponent: container.child
                }
            }
        }

        Item {
            id: rightHalf
            objectName: "adaptiveRightPane"
            x: container.halfWidth + 24
            width: container.halfWidth
            height: body.height

            // A pane view taller than the pane scrolls whole, with the scroll bar in the
            // window's right margin; a view that scrolls by itself gets the pane as it is.
            Flickable {
                id: paneScroll
                objectName: "adaptivePaneScroll"
                anchors.fill: parent
                // Measured a turn after a change rather than bound: a view whose natural height
                // follows the height it is given would otherwise chase its own size.
                property bool overflows: false
                property real neededHeight: 0
                function measure() {
                    neededHeight = paneLoader.implicitHeight
                    overflows = paneLoader.item !== null
                                && !container.viewFlag(paneLoader.item, "scrollsItself")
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
                contentHeight: paneLoader.height
                ScrollBar.vertical: ScrollBarApp {
                    objectName: "adaptivePaneScrollBar"
                    parent: rightHalf
                    x: rightHalf.width + Math.max(0, (container._insets.right - width) / 2)
                    height: rightHalf.height
                }

                Loader {
                    id: paneLoader
                    objectName: "adaptivePane"
                    onImplicitHeightChanged: paneScroll.measureLater()
                    onItemChanged: paneScroll.measureLater()
                    width: paneScroll.width
                    height: paneScroll.overflows ? paneScroll.neededHeight : paneScroll.height
                    // A new descriptor (another view or other arguments) builds a new view.
                    readonly property string key: container.pane === null ? ""
                                                  : container.pane === "sidePane"
                                                    ? "sidePane"
                                                    : JSON.stringify([container.pane.view,
                                                                      container.pane.arguments])
                    // The pane the loader holds. The key settles while the container is made and
                    // the completion then asks again: the view built for it stays instead of
                    // being built a second time.
                    property string shownKey: ""
                    onKeyChanged: show()
                    Component.onCompleted: show()

                    function show() {
                        // The caller's own pane is set again: it may have come after the key.
                        if (key === shownKey && key !== "sidePane")
                            return
                        shownKey = key
                        const pane = container.pane
                        if (pane === null) {
                            sourceComponent = undefined
                            source = ""
                        } else if (pane === "sidePane") {
                            source = ""
                            sourceComponent = container.sidePane
                        } else {
                            const url = AppRouter.viewUrl(pane.view)
                            sourceComponent = undefined
                            if (url.toString() === "")
                                sourceComponent = placeholder
                            else
                                setSource(url)
                        }
                    }

                    onLoaded: {
                        const pane = container.pane
                        if (!item || pane === null || pane === "sidePane")
                            return
                        if ("routeArguments" in item)
                            item.routeArguments = pane.arguments
                        // A view that can also be a popup learns it stands in a pane; closing it
                        // puts the pane's default back instead of popping a route.
                        if ("shownAsDialog" in item)
                            item.shownAsDialog = false
                        if (item.closeRequested)
                            item.closeRequested.connect(() => rightHalf.resetPane())
                    }
                }
            }

            function resetPane() {
                switch (container.location) {
                case "/home":
                    AdaptiveScreenCubit.resetHomeWidget()
                    break
                case "/settings":
                    AdaptiveScreenCubit.resetSettingsWidget()
                    break
                case "/subscription_desktop":
                    AdaptiveScreenCubit.resetSubscriptionWidget()
                    break
                }
            }

            // Qt 6.4: a Loader cannot create a bound component, so this component reaches the
            // file's ids through its context.
            // qmllint disable unqualified
            Component {
                id: placeholder

                Item {
                    Text {
                        objectName: "panePlaceholder"
                        anchors.centerIn: parent
                        text: container.pane && container.pane.view ? container.pane.view : ""
                        color: AppTheme.theme.hintColor
                        font.pixelSize: 18
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// A popup entry of the router's stack: the scrim behind it and the frame that holds its view. The
// router view makes one for each popup entry only. The frame is a focus scope: while the popup is
// the top entry the router view gives it the keyboard, so keys reach the popup's field (the one
// that asks for focus) or the popup itself, never the page's control behind it.
FocusScope {
    id: part
    focus: true

    // The router view's entry this frame belongs to, and the router view.
    required property var entry
    required property var routerView
    // The popup's view once loaded.
    readonly property Item view: popupLoader.item as Item

    // Behind a dialog: a click here dismisses it unless it says otherwise. It leaves the
    // window's title bar alone, so minimising and closing work whatever popup is open.
    Rectangle {
        objectName: "popupScrim"
        y: part.routerView.frameTop
        width: parent.width
        height: parent.height - y
        visible: !part.entry.fullScreen
        color: part.routerView.scrimColor

        MouseArea {
            objectName: "popupScrimArea"
            anchors.fill: parent
            onClicked: {
                // A popup may refuse for a while (a download or an exit under way).
                if (part.routerView.viewFlag(popupLoader.item, "refusesDismiss"))
                    return
                AppRouter.dismissPopup(part.entry.modelData.key)
            }
        }
    }

    // A full-screen popup covers the page whole, in the page's colour, and leaves the window's
    // own controls above it usable; a dialog stands in its frame over the scrim.
    Rectangle {
        id: popupFrame
        objectName: "popupFrame"
        // Read by the screenshot tool: nothing behind this frame may show through it.
        readonly property bool coversWindow: part.entry.fullScreen
        x: part.entry.frame.x || 0
        y: part.entry.fullScreen ? part.routerView.frameTop
                                 : Math.max(part.entry.frame.top || 0, (part.entry.height - height) / 2)
        width: part.entry.frame.width || 0
        height: part.entry.fullScreen
                ? part.entry.height - part.routerView.frameTop
                : Math.min(part.entry.frame.maxHeight || 0,
                           popupLoader.implicitHeight + (part.entry.frame.paddingTop || 0)
                           + (part.entry.frame.paddingBottom || 0))
        radius: part.entry.frame.radius || 0
        color: part.routerView.backgroundColor
        clip: true
        // A view may round its top corners further than the frame's radius (a sheet that
        // reaches them): it says so by a number `frameTopRadius`.
        readonly property real topRadius: {
            const view = part.view as QtObject
            const wanted = view ? Number(view["frameTopRadius"]) : 0
            return Math.max(radius, isNaN(wanted) ? 0 : wanted)
        }
        // A view that reaches into the corners (less padding than the radius) is cut to the
        // rounded shape: the frame is drawn as one picture (a layer) that its effect shows in
        // that shape. The software renderer draws no shaped picture: there the corners stay
        // square where the view reaches them.
        readonly property bool cutsCorners: radius > 0
                                            && (topRadius > radius
                                                || Math.min(part.entry.frame.paddingLeft || 0,
                                                            part.entry.frame.paddingTop || 0,
                                                            part.entry.frame.paddingRight || 0,
                                                            part.entry.frame.paddingBottom || 0)
                                                   < radius)
        // Made once the renderer is known (the frame has its window).
        layer.enabled: cutsCorners && GraphicsInfo.api !== GraphicsInfo.Unknown
                       && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: roundedPicture

        Component {
            id: roundedPicture
            RoundedLayerEffect {
                objectName: "popupRoundedPicture"
                topRadius: popupFrame.topRadius
                bottomRadius: popupFrame.radius
            }
        }

        // Clicks inside the frame do not reach the scrim.
        MouseArea {
            anchors.fill: parent
        }

        // A view taller than the frame allows scrolls inside the padding, so its end
        // keeps the padding; a view that scrolls by itself gets the room as it is.
        Flickable {
            id: popupScroll
            objectName: "routePopupScroll"
            x: part.entry.frame.paddingLeft || 0
            y: part.entry.frame.paddingTop || 0
            width: popupFrame.width - x - (part.entry.frame.paddingRight || 0)
            height: popupFrame.height - y - (part.entry.frame.paddingBottom || 0)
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
                x: popupFrame.width - Math.max(width, (part.entry.frame.paddingRight || 0)
                                                      / 2 + width / 2)
                y: popupScroll.y
                height: popupScroll.height
            }

            Loader {
                id: popupLoader
                objectName: "routePopup"
                focus: true
                onImplicitHeightChanged: popupScroll.measureLater()
                onItemChanged: popupScroll.measureLater()
                width: popupScroll.width
                height: popupScroll.overflows ? popupScroll.neededHeight : popupScroll.height
                onLoaded: part.entry.prepare(item)
                Component.onCompleted: part.entry.show(popupLoader)
            }
        }
    }
}

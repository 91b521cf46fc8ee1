import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The titled popup frame: a header row only when a title is given, then the content column,
// which scrolls under the fixed header only when `isScrollable`, then the `footer` when given,
// fixed below the content.
//
// Shown by RouterView as a popup's root, it takes `shownAsDialog` and `closeRequested` from
// there, so the header's close icon closes exactly this popup. A popup view that wraps it in
// an item of its own passes its close as `closeRoute`; without either the icon pops the
// router's top entry (as in a side pane).
Item {
    id: popup
    objectName: "customPopup"

    property var title
    property bool showCloseButton: false
    property bool isScrollable: false
    // Qt.AlignLeft (start), Qt.AlignHCenter or Qt.AlignRight.
    property int crossAxisAlignment: Qt.AlignLeft
    property real spacing: 16
    property var closeRoute: null
    property bool shownAsDialog: false
    default property alias content: contentColumn.data
    // An item kept below the content, outside its scrolling and as wide as the popup: the main
    // button stays in view however tall the content grows. Room is kept only while it shows.
    // (Declared into the box, as the content is into its column; it is as wide as the popup.)
    property alias footer: footerBox.data
    readonly property Item _footerItem: footerBox.children.length > 0 ? footerBox.children[0] : null

    signal closeRequested(var result)

    readonly property bool hasHeader: title !== undefined && title !== null
    // Scrollable, the content scrolls under the header by itself; otherwise whoever holds the
    // popup scrolls it whole when it is taller than its room.
    property bool scrollsItself: isScrollable
    // Room for the scroll bar beside the content, kept only while the bar shows: content that
    // fits keeps the same margin on both sides. (Keeping the room narrows the column, which
    // only makes it taller, so the choice settles.)
    readonly property bool _overflows: isScrollable && contentColumn.implicitHeight > body.height + 0.5
    readonly property real _scrollGap: _overflows ? 32 : 0
    // The content column's width: the popup's, less the scroll bar's gap while it scrolls.
    readonly property real columnWidth: width - _scrollGap
    readonly property real _contentTop: hasHeader ? header.implicitHeight + spacing : 0
    readonly property real _footerRoom: _footerItem !== null && _footerItem.visible
                                        ? _footerItem.height + spacing : 0

    implicitWidth: Math.max(hasHeader ? header.implicitWidth : 0,
                            contentColumn.implicitWidth + _scrollGap,
                            _footerItem !== null ? _footerItem.implicitWidth : 0)
    implicitHeight: _contentTop + contentColumn.implicitHeight + _footerRoom

    PopupHeader {
        id: header
        visible: popup.hasHeader
        width: popup.width
        title: popup.hasHeader ? popup.title : ""
        showCloseButton: popup.showCloseButton
        closeRoute: typeof popup.closeRoute === "function"
                    ? popup.closeRoute
                    : (popup.shownAsDialog ? () => popup.closeRequested(undefined) : null)
    }

    ContainerDouble {
        id: body
        y: popup._contentTop
        width: popup.width
        height: Math.max(0, popup.height - y - popup._footerRoom)

        Flickable {
            id: flick
            objectName: "customPopupContent"
            anchors.fill: parent
            clip: true
            interactive: popup.isScrollable
            boundsBehavior: popup.isScrollable ? Flickable.DragAndOvershootBounds
                                               : Flickable.StopAtBounds
            contentWidth: width
            contentHeight: contentColumn.implicitHeight

            // In the room kept for it, drawn while there is more to scroll to.
            ScrollBar.vertical: ScrollBarApp {
                objectName: "customPopupScrollBar"
                visible: popup._overflows && hasMore
            }

            Column {
                id: contentColumn
                width: popup.columnWidth
                spacing: popup.spacing

                function align() {
                    for (let i = 0; i < children.length; ++i) {
                        const child = children[i]
                        if (popup.crossAxisAlignment === Qt.AlignHCenter)
                            child.x = (width - child.width) / 2
                        else if (popup.crossAxisAlignment === Qt.AlignRight)
                            child.x = width - child.width
                        else
                            child.x = 0
                    }
                }

                onPositioningComplete: align()
                onWidthChanged: align()
            }
        }
    }

    Item {
        id: footerBox
        objectName: "customPopupFooter"
        // Right under the content, or at the bottom once the content scrolls.
        y: body.y + Math.min(body.height, contentColumn.implicitHeight) + popup.spacing
        width: popup.width
        height: popup._footerItem !== null ? popup._footerItem.height : 0
    }

    onCrossAxisAlignmentChanged: contentColumn.align()
}

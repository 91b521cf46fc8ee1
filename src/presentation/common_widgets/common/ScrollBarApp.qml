import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The one scroll bar of the app, as the theme gives it: the thumb (8 pixels thick, round ends,
// the theme's thumb colour) shown for as long as there is more to scroll to, so a page, pane
// or popup always tells that it scrolls; the track not drawn; the thumb can be dragged.
// Attach it as `ScrollBar.vertical: ScrollBarApp {}` and keep its thickness free beside the
// content.
ScrollBar {
    id: bar
    objectName: "scrollBarApp"

    readonly property var theme: AppTheme.theme
    readonly property real thickness: theme.scrollbarThickness > 0 ? theme.scrollbarThickness : 8
    readonly property bool hasMore: size < 1 - 1e-6

    policy: theme.scrollbarThumbVisible ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    visible: hasMore
    interactive: theme.scrollbarInteractive
    padding: 0
    minimumSize: 0.1

    contentItem: Rectangle {
        objectName: "scrollBarThumb"
        implicitWidth: bar.orientation === Qt.Vertical ? bar.thickness : 24
        implicitHeight: bar.orientation === Qt.Vertical ? 24 : bar.thickness
        radius: Math.min(bar.theme.scrollbarRadius, bar.thickness / 2)
        color: bar.theme.scrollbarThumbColor
    }

    background: Rectangle {
        objectName: "scrollBarTrack"
        implicitWidth: bar.orientation === Qt.Vertical ? bar.thickness : 0
        implicitHeight: bar.orientation === Qt.Vertical ? 0 : bar.thickness
        visible: bar.theme.scrollbarTrackVisible
        color: bar.theme.scrollbarTrackColor
    }
}

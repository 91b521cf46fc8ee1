import QtQuick
import VoveZaz

// A horizontal run of children (declare them inside, as in a Row); lengths pass the scale factor.
//   spacing             gap between neighbours (undefined: 0)
//   mainAxisAlignment   MainAxisAlignment.Start (default) / End / Center / SpaceBetween /
//                       SpaceAround / SpaceEvenly, within the width the run is given
//   crossAxisAlignment  CrossAxisAlignment.Center (default) / Start / End / Stretch
//   mainAxisSize        MainAxisSize.Max (default: spread over the given width) / Min (packed at
//                       the start)
// Hidden children take no place. No clipping.
Item {
    id: root
    objectName: "rowApp"

    default property alias content: run.data
    property var spacing: undefined
    property int mainAxisAlignment: MainAxisAlignment.Start
    property int crossAxisAlignment: CrossAxisAlignment.Center
    property int mainAxisSize: MainAxisSize.Max

    readonly property real gap: ScaleFactor.scaled(spacing) ?? 0

    // From the children alone, so an alignment that spreads them never feeds back into the size.
    implicitWidth: natural.main
    implicitHeight: natural.cross

    function shownChildren() {
        const shown = []
        for (let i = 0; i < run.children.length; ++i)
            if (run.children[i].visible)
                shown.push(run.children[i])
        return shown
    }

    readonly property var natural: {
        const shown = shownChildren()
        let main = 0
        let cross = 0
        for (const child of shown) {
            main += child.width
            cross = Math.max(cross, child.implicitHeight > 0 ? child.implicitHeight : child.height)
        }
        return { main: main + gap * Math.max(0, shown.length - 1), cross: cross }
    }

    // The free width and how the alignment shares it: space before the first child and between
    // neighbours.
    readonly property var distribution: {
        const shown = shownChildren()
        let used = 0
        for (const child of shown)
            used += child.width
        const n = shown.length
        const free = mainAxisSize === MainAxisSize.Min
                ? 0 : Math.max(0, root.width - used - gap * Math.max(0, n - 1))
        switch (mainAxisAlignment) {
        case MainAxisAlignment.End: return { lead: free, between: gap }
        case MainAxisAlignment.Center: return { lead: free / 2, between: gap }
        case MainAxisAlignment.SpaceBetween:
            return n > 1 ? { lead: 0, between: gap + free / (n - 1) } : { lead: 0, between: gap }
        case MainAxisAlignment.SpaceAround:
            return n > 0 ? { lead: free / n / 2, between: gap + free / n }
                         : { lead: 0, between: gap }
        case MainAxisAlignment.SpaceEvenly:
            return { lead: free / (n + 1), between: gap + free / (n + 1) }
        default: return { lead: 0, between: gap }
        }
    }

    function place(child) {
        switch (root.crossAxisAlignment) {
        case CrossAxisAlignment.Start: return 0
        case CrossAxisAlignment.End: return root.height - child.height
        case CrossAxisAlignment.Stretch: return 0
        default: return (root.height - child.height) / 2
        }
    }

    function arrange() {
        for (let i = 0; i < run.children.length; ++i) {
            const child = run.children[i]
            child.y = Qt.binding(() => root.place(child))
            if (root.crossAxisAlignment === CrossAxisAlignment.Stretch)
                child.height = Qt.binding(() => root.height)
        }
    }

    Row {
        id: run
        x: root.distribution.lead
        spacing: root.distribution.between
        onChildrenChanged: root.arrange()
        Component.onCompleted: root.arrange()
    }
}

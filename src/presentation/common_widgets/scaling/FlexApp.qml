import QtQuick
import VoveZaz

// A run of children along one axis, the common part of ColumnApp and RowApp: lengths pass the
// scale factor, hidden children take no place, no clipping.
//   axis                Qt.Vertical (children one under the other) or Qt.Horizontal
//   spacing             gap between neighbours (undefined: 0)
//   mainAxisAlignment   MainAxisAlignment.Start (default) / End / Center / SpaceBetween /
//                       SpaceAround / SpaceEvenly, within the length the run is given
//   crossAxisAlignment  CrossAxisAlignment.Center (default) / Start / End / Stretch
//   mainAxisSize        MainAxisSize.Max (default: spread over the given length) / Min (packed at
//                       the start)
// A run names its positioner (a Column or a Row, declared inside it) as `run` and places it at
// `distribution.lead` with `distribution.between` as its spacing; the children go into it.
Item {
    id: root

    property int axis: Qt.Vertical
    property Item run: null
    property var spacing: undefined
    property int mainAxisAlignment: MainAxisAlignment.Start
    property int crossAxisAlignment: CrossAxisAlignment.Center
    property int mainAxisSize: MainAxisSize.Max

    readonly property bool vertical: axis === Qt.Vertical
    readonly property real gap: ScaleFactor.scaled(spacing) ?? 0

    function mainLength(item: Item): real {
        return vertical ? item.height : item.width
    }
    function crossLength(item: Item): real {
        return vertical ? item.width : item.height
    }
    function naturalCrossLength(item: Item): real {
        const implicit = vertical ? item.implicitWidth : item.implicitHeight
        return implicit > 0 ? implicit : crossLength(item)
    }

    // From the children alone, so an alignment that spreads them never feeds back into the size.
    implicitHeight: vertical ? natural.main : natural.cross
    implicitWidth: vertical ? natural.cross : natural.main

    function shownChildren() {
        const shown = []
        if (!run)
            return shown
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
            main += mainLength(child)
            cross = Math.max(cross, naturalCrossLength(child))
        }
        return { main: main + gap * Math.max(0, shown.length - 1), cross: cross }
    }

    // The free length and how the alignment shares it: space before the first child and between
    // neighbours.
    readonly property var distribution: {
        const shown = shownChildren()
        let used = 0
        for (const child of shown)
            used += mainLength(child)
        const n = shown.length
        const free = mainAxisSize === MainAxisSize.Min
                ? 0 : Math.max(0, mainLength(root) - used - gap * Math.max(0, n - 1))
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

    function place(child: Item): real {
        switch (root.crossAxisAlignment) {
        case CrossAxisAlignment.Start: return 0
        case CrossAxisAlignment.End: return crossLength(root) - crossLength(child)
        case CrossAxisAlignment.Stretch: return 0
        default: return (crossLength(root) - crossLength(child)) / 2
        }
    }

    // Binds every child's cross-axis position (and, stretched, its cross length) to the run's.
    function arrange() {
        if (!run)
            return
        for (let i = 0; i < run.children.length; ++i) {
            const child = run.children[i]
            const stretch = root.crossAxisAlignment === CrossAxisAlignment.Stretch
            if (vertical) {
                child.x = Qt.binding(() => root.place(child))
                if (stretch)
                    child.width = Qt.binding(() => root.width)
            } else {
                child.y = Qt.binding(() => root.place(child))
                if (stretch)
                    child.height = Qt.binding(() => root.height)
            }
        }
    }

    Connections {
        target: root.run
        function onChildrenChanged() { root.arrange() }
    }
    Component.onCompleted: arrange()
}

import QtQuick

// A horizontal drag of the puzzle's piece or thumb: reports each step's distance and the
// release, and moves nothing itself (the puzzle places both).
DragHandler {
    signal moved(real dx)
    signal dropped()

    property real lastX: 0

    target: null
    xAxis.enabled: true
    yAxis.enabled: false
    onActiveChanged: {
        if (active)
            lastX = 0
        else
            dropped()
    }
    onTranslationChanged: {
        moved(translation.x - lastX)
        lastX = translation.x
    }
}

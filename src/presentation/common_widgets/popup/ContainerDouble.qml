import QtQuick

// The box popups put their body column in. It adds nothing to its content: `child` (a
// component) or the item declared inside it fills it, and its implicit size is that content's.
Item {
    id: box
    objectName: "containerDouble"

    property Component child: null
    default property alias content: holder.data

    readonly property Item _declared: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: childLoader.item ? childLoader.implicitWidth
                                    : (_declared ? _declared.implicitWidth : 0)
    implicitHeight: childLoader.item ? childLoader.implicitHeight
                                     : (_declared ? _declared.implicitHeight : 0)

    Loader {
        id: childLoader
        anchors.fill: parent
        sourceComponent: box.child
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}

import QtQuick

// A vertical run of children (declare them inside, as in a Column); lengths pass the scale factor.
// Properties and placement: FlexApp (spacing, mainAxisAlignment within the height the run is
// given, crossAxisAlignment, mainAxisSize). Hidden children take no place. No clipping.
FlexApp {
    id: root
    objectName: "columnApp"
    axis: Qt.Vertical
    run: column

    default property alias content: column.data

    Column {
        id: column
        y: root.distribution.lead
        spacing: root.distribution.between
    }
}

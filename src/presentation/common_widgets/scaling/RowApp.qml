import QtQuick

// A horizontal run of children (declare them inside, as in a Row); lengths pass the scale factor.
// Properties and placement: FlexApp (spacing, mainAxisAlignment within the width the run is
// given, crossAxisAlignment, mainAxisSize). Hidden children take no place. No clipping.
FlexApp {
    id: root
    objectName: "rowApp"
    axis: Qt.Horizontal
    run: row

    default property alias content: row.data

    Row {
        id: row
        x: root.distribution.lead
        spacing: root.distribution.between
    }
}

import QtQuick

// Blue until its square is pressed, then green: what a shot shows tells whether the press came
// before the grab.
Rectangle {
    property bool pressed: false

    implicitWidth: 240
    implicitHeight: 240
    color: pressed ? "#00ff00" : "#0000ff"

    MouseArea {
        objectName: "step"
        anchors.fill: parent
        onClicked: parent.pressed = true
    }
}

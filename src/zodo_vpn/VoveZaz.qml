import QtQuick

// The app root. Until the screens exist it shows a plain start page.
Item {
    id: root
    objectName: "voveZazRoot"
    property var entrypointArguments: []

    Rectangle {
        anchors.fill: parent
        color: "#17181c"

        Column {
            anchors.centerIn: parent
            spacing: 12

            Text {
                objectName: "startTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Vove ZAZ"
                color: "#fdfdfd"
                font.pixelSize: 32
                font.bold: true
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Qt.locale().name.startsWith("ru") ? "Запуск…" : "Starting…"
                color: "#9aa0ab"
                font.pixelSize: 16
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The log viewer of the developer menu: the shared logger's history, newest first, on its own
// dark palette whatever the app's theme.
Rectangle {
    id: screen
    objectName: "talkerScreen"

    property var routeArguments
    property var entries: DeveloperMenu.logHistory()

    color: "#FF212121"

    component BarButton: Item {
        id: barButton
        property string iconPath
        signal clicked
        width: 32
        height: 32

        SvgIconApp {
            anchors.centerIn: parent
            path: barButton.iconPath
            color: "#FFFFFFFF"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: barButton.clicked()
        }
    }

    Row {
        id: bar
        x: 16
        y: 12
        spacing: 12

        BarButton {
            objectName: "talkerBack"
            iconPath: "assets/icons/chevron_left.svg"
            onClicked: AppRouter.pop()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Talker"
            color: "#FFFFFFFF"
            font.pixelSize: 20
            font.bold: true
        }
        BarButton {
            objectName: "talkerRefresh"
            iconPath: "assets/icons/update.svg"
            onClicked: screen.entries = DeveloperMenu.logHistory()
        }
    }

    ListView {
        objectName: "talkerList"
        ScrollBar.vertical: ScrollBarApp {}
        anchors.fill: parent
        anchors.topMargin: bar.y + bar.height + 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 8
        model: screen.entries

        delegate: Rectangle {
            id: entry
            required property var modelData
            objectName: "talkerEntry"
            width: ListView.view.width
            height: entryText.implicitHeight + 16
            radius: 8
            color: "#FF313131"

            Text {
                id: entryText
                x: 8
                y: 8
                width: parent.width - 16
                wrapMode: Text.Wrap
                color: "#FFFFFFFF"
                font.pixelSize: 13
                text: "[" + entry.modelData.kind + "] " + entry.modelData.time + "\n"
                      + entry.modelData.message
            }
        }
    }
}

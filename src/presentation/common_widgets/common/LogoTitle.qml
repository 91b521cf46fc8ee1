import QtQuick
import VoveZaz

// The product name: "ZODO" with "VPN" turned to read upwards beside it. No parameters.
Item {
    id: root
    objectName: "logoTitle"

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: ScaleFactor.scaled(2)

        TextApp {
            id: name
            objectName: "logoName"
            anchors.verticalCenter: parent.verticalCenter
            text: "ZODO"
            style: TextNumberStyle.H1
        }
        // Three quarter turns clockwise; the box takes the turned size.
        Item {
            width: vpn.implicitHeight
            height: vpn.implicitWidth
            anchors.verticalCenter: parent.verticalCenter

            TextApp {
                id: vpn
                objectName: "logoVpn"
                anchors.centerIn: parent
                text: "VPN"
                style: TextNumberStyle.Logo
                rotation: 270
            }
        }
    }
}

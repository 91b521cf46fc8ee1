// The settings row that opens the DNS page (being built): shows nothing yet.
import QtQuick

Item {
    objectName: "dnsServerButton"
    implicitWidth: 0
    implicitHeight: 0
}

// The no-internet notice under the connect button (being built): shows nothing yet.
import QtQuick

Item {
    objectName: "noInternetConnection"
    implicitWidth: 0
    implicitHeight: 0
}

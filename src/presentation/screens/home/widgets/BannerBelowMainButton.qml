// The banner under the connect button (being built): shows nothing yet.
import QtQuick

Item {
    objectName: "bannerBelowMainButton"
    implicitWidth: 0
    implicitHeight: 0
}

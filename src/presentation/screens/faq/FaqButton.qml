// The settings row that opens the FAQ page (being built): shows nothing yet.
import QtQuick

Item {
    objectName: "faqButton"
    implicitWidth: 0
    implicitHeight: 0
}

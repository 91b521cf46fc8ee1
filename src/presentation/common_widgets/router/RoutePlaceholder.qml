import QtQuick
import VoveZaz

// What a route shows while no view is registered for it: the route's name.
Item {
    id: placeholder

    property string routeName

    implicitWidth: placeholderText.implicitWidth
    implicitHeight: placeholderText.implicitHeight * 4

    Text {
        id: placeholderText
        objectName: "routePlaceholder"
        anchors.centerIn: parent
        text: placeholder.routeName
        color: AppTheme.theme.hintColor
        font.pixelSize: 18
    }
}

import QtQuick
import VoveZaz

// Says that the machine has no network; the home screen shows it instead of the banner.
Item {
    id: root
    objectName: "noInternetConnection"

    implicitWidth: 0
    implicitHeight: 68

    ContainerApp {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
        isRedBorder: true
        radius: 8
        hasShadow: true
    }

    Row {
        x: 22
        width: root.width - 44
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        SvgIconApp {
            objectName: "noInternetIcon"
            anchors.verticalCenter: parent.verticalCenter
            path: "assets/icons/disconnected.svg"
        }

        TextApp {
            objectName: "noInternetText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24 - parent.spacing
            text: AppLocalizations.current.pick("No Internet connection",
                                                "Нет подключения к интернету")
            style: TextNumberStyle.Title
            overflow: TextApp.Ellipsis
        }
    }
}

import QtQuick
import VoveZaz

// Names a VPN client that runs beside this one and may get in its way.
//   routeArguments.app   the client: a WindowsApp value, or a map with "name" and "icon" (PNG
//                        bytes)
CustomPopup {
    id: root
    objectName: "conflictingSoftwarePopup"

    property var routeArguments: ({})
    readonly property var app: HomeNotices.appView(routeArguments ? routeArguments.app : undefined)

    title: AppLocalizations.current.pick("Conflicting software detected",
                                         "Обнаружено конфликтующее\u00a0ПО")
    isScrollable: false
    crossAxisAlignment: Qt.AlignLeft
    spacing: 24

    Column {
        width: parent.width
        spacing: 16

        TextApp {
            objectName: "conflictingSoftwareIntro"
            width: parent.width
            text: AppLocalizations.current.pick(
                      "The following programs are running and may interfere with VoveZAZ",
                      "Следующие программы запущены и могут мешать работе VoveZAZ")
            style: TextNumberStyle.Title
        }

        Row {
            width: parent.width
            spacing: 16

            Image {
                objectName: "conflictingSoftwareIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                sourceSize.width: 40
                sourceSize.height: 40
                fillMode: Image.PreserveAspectFit
                source: root.app.iconSource
            }

            TextApp {
                objectName: "conflictingSoftwareName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40 - parent.spacing
                text: root.app.name
                style: TextNumberStyle.Title
            }
        }

        TextApp {
            objectName: "conflictingSoftwareWarning"
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Running simultaneously may cause unexpected errors.",
                      "Одновременный запуск может привести к непредвиденным ошибкам.")
            style: TextNumberStyle.Title
        }
    }

    ButtonMain {
        objectName: "conflictingSoftwareContinue"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Transparent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

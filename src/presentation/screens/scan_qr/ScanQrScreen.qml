import QtQuick
import VoveZaz

// Route "/qr": reads a QR code with the camera or from a picture and hands one of the app's
// own links to the deep-link handling (mainly: adding another device to this account).
Item {
    id: root
    objectName: "scanQrScreen"

    property var routeArguments

    ScanQrFlow {
        id: scanner
        objectName: "scanQrController"
    }

    Component.onCompleted: scanner.startCamera()

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 32

        ScreenHeader {
            id: header
            width: parent.width
            title: AppLocalizations.current.pick("QR code", "QR-\u2060код")
            closeAction: () => AppRouter.pop()
        }

        TextApp {
            id: hint
            objectName: "scanQrHint"
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Point your camera at the QR code to log in on another device.",
                      "Наведите камеру на QR-\u2060код, чтобы авторизоваться на другом устройстве")
            style: TextNumberStyle.Title
        }

        Rectangle {
            objectName: "scanQrBox"
            width: parent.width
            height: Math.max(0, column.height - header.height - hint.height - buttons.height
                                - 3 * column.spacing)
            color: "transparent"
            border.width: 1
            border.color: AppTheme.secondaryGrey
            clip: true

            QrPreviewItem {
                objectName: "scanQrPreview"
                visible: scanner.cameraAllowed
                anchors.fill: parent
                anchors.margins: 1
                controller: scanner
            }

            PermissionRequiredPopup {
                objectName: "scanQrPermission"
                visible: !scanner.cameraAllowed
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 432)
                // The page's header already closes the page.
                showClose: false
                routeArguments: ({
                    permission: "camera",
                    title: AppLocalizations.current.pick("Grant access to the camera",
                                                         "Разрешите доступ к камере "),
                    text: AppLocalizations.current.pick("This is required to scan the QR code.",
                                                        "Это необходимо для сканирования QR-\u2060кода.")
                })
            }
        }

        Row {
            id: buttons
            width: parent.width
            spacing: 16

            ButtonMain {
                objectName: "scanQrFlash"
                width: (parent.width - parent.spacing) / 2
                isExpanded: true
                styleType: ButtonStyleType.Color
                spacing: 8
                leadingIconPath: "assets/icons/lightning.svg"
                iconColor: AppTheme.accentRed
                text: AppLocalizations.current.pick("Flash", "Вспышка")
                pressedAction: () => scanner.toggleTorch()
            }

            ButtonMain {
                objectName: "scanQrGallery"
                width: (parent.width - parent.spacing) / 2
                isExpanded: true
                styleType: ButtonStyleType.Color
                spacing: 8
                leadingIconPath: "assets/icons/image.svg"
                iconColor: AppTheme.accentRed
                text: AppLocalizations.current.pick("Gallery", "Галерея")
                pressedAction: () => scanner.startScanImage()
            }
        }
    }
}

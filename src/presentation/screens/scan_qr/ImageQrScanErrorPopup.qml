import QtQuick
import VoveZaz

// A scan did not give one of the app's links.
CustomPopup {
    id: root
    objectName: "imageQrScanErrorPopup"

    property var routeArguments

    title: AppLocalizations.current.pick("Failed to recognize the QR code",
                                         "Не удалось распознать QR-\u2060код")
    isScrollable: true

    TextApp {
        objectName: "imageQrScanErrorText"
        width: parent.width
        text: AppLocalizations.current.pick("Try again or select a different image",
                                            "Попробуйте еще раз или выберите другое изображение")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "imageQrScanErrorClose"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CLOSE", "ЗАКРЫТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}

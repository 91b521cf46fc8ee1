import QtQuick
import QtQuick.Layouts
import VoveZaz

// Asks whether the payment page may use a feature, naming it and the site. "Allow" answers
// "allow", "Deny" answers "deny"; closing it otherwise answers nothing, which refuses as well.
CustomPopup {
    id: popup
    objectName: "webViewPermissionPopup"

    property var routeArguments
    readonly property int feature: routeArguments && routeArguments.feature !== undefined
                                   ? routeArguments.feature : -1
    readonly property string origin: routeArguments && routeArguments.origin
                                     ? routeArguments.origin : ""

    title: AppLocalizations.current.pick("Permission is required", "Требуется разрешение")
    showCloseButton: true

    TextApp {
        objectName: "webViewPermissionText"
        width: parent.width
        text: AppLocalizations.current.pick("Permission should be given to open payment window",
                                            "Необходимо предоставить разрешение на отображение окна оплаты")
        style: TextNumberStyle.Body
    }
    TextApp {
        objectName: "webViewPermissionFeature"
        width: parent.width
        text: AppLocalizations.current.pick("Requested: ", "Запрошено: ")
              + WebPermissionNames.nameOf(popup.feature, AppLocalizations.current.isRussian)
              + (popup.origin === "" ? "" : " (" + popup.origin + ")")
        style: TextNumberStyle.Body
        isSecondary: true
    }
    RowLayout {
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "webViewPermissionDeny"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("Deny", "Отклонить")
            pressedAction: () => popup.closeRequested("deny")
        }
        ButtonMain {
            objectName: "webViewPermissionAllow"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Allow", "Разрешить")
            pressedAction: () => popup.closeRequested("allow")
        }
    }
}

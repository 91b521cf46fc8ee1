import QtQuick
import VoveZaz

// Asks the user to grant a permission in the system settings.
//   routeArguments   { title, text, permission } ("camera", or none for notifications; a
//                    further flag of the opener changes nothing here)
//   showClose        the close icon; off where the request stands inside a page that has its
//                    own (the QR page)
// "Settings" opens the system's settings page for the app where there is one; the popup stays.
CustomPopup {
    id: root
    objectName: "permissionRequiredPopup"

    property var routeArguments: ({})
    readonly property var args: routeArguments || ({})

    property bool showClose: true
    readonly property bool isCamera: args.permission === "camera"

    title: args.title !== undefined && args.title !== null ? String(args.title) : ""
    showCloseButton: showClose
    isScrollable: false

    TextApp {
        objectName: "permissionText"
        width: parent.width
        text: root.args.text !== undefined && root.args.text !== null ? root.args.text : ""
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "permissionHint"
        width: parent.width
        text: root.isCamera
              ? AppLocalizations.current.pick(
                    "Please go to settings and allow access to the camera now.",
                    "Пожалуйста, перейдите в настройки и разрешите доступ к камере сейчас.")
              : AppLocalizations.current.pick(
                    "Please go to settings and turn on notifications now.",
                    "Пожалуйста, перейдите в настройки и включите уведомления сейчас.")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "permissionSettings"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Settings", "Настройки")
        pressedAction: () => CommonPopupActions.startOpenAppSettings()
    }
}

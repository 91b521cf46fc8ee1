import QtQuick
import VoveZaz

// A scanned code would add another device to this account: the user sees its name and agrees
// first. Answers true to add it, false otherwise.
//   routeArguments   { deviceName }
CustomPopup {
    id: root
    objectName: "confirmAddDevicePopup"

    property var routeArguments
    readonly property string deviceName: routeArguments && routeArguments.deviceName
                                         ? String(routeArguments.deviceName) : ""

    title: AppLocalizations.current.pick("Add a device?", "Добавить устройство?")
    showCloseButton: true
    isScrollable: true

    TextApp {
        objectName: "confirmAddDeviceText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "The device will use your subscription:",
                  "Устройство будет пользоваться вашей подпиской:")
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "confirmAddDeviceName"
        width: parent.width
        text: root.deviceName
        style: TextNumberStyle.H3
    }

    ButtonMain {
        objectName: "confirmAddDeviceYes"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Add", "Добавить")
        pressedAction: () => root.closeRequested(true)
    }

    ButtonMain {
        objectName: "confirmAddDeviceNo"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Transparent
        text: AppLocalizations.current.pick("Cancel", "Отмена")
        pressedAction: () => root.closeRequested(false)
    }
}

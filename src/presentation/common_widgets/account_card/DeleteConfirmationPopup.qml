import QtQuick
import VoveZaz

// Asks before a device leaves the account.
//   routeArguments  {mac, deviceName}
// "Delete" waits for the backend: the popup closes with the result true only once the device
// is gone (the opener then runs what follows a deletion); a refused deletion keeps the popup
// open with the reason. "Cancel" closes it with false.
CustomPopup {
    id: root
    objectName: "deleteConfirmationPopup"

    property var routeArguments: ({})
    readonly property string mac: routeArguments && routeArguments.mac ? routeArguments.mac : ""
    readonly property string deviceName: routeArguments && routeArguments.deviceName
                                         ? routeArguments.deviceName : ""
    property bool isDeleting: false
    property string errorMessage: ""
    property bool shown: true
    Component.onDestruction: shown = false

    function deleteDevice() {
        if (root.isDeleting || root.mac === "")
            return
        root.isDeleting = true
        root.errorMessage = ""
        SubaccountCubit.startDeleteDevice(root.mac).then(function(deleted) {
            if (root.shown !== true)
                return
            root.isDeleting = false
            if (deleted === true)
                root.closeRequested(true)
            else
                root.errorMessage = SubaccountCubit.state.errorMessage
        })
    }

    title: AppLocalizations.current.pick("Delete ", "Удалить ") + deviceName
    crossAxisAlignment: Qt.AlignLeft

    TextApp {
        objectName: "deleteQuestion"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Are you sure you want to delete " + root.deviceName
                  + " from Connected devices?",
                  "Вы уверены, что хотите удалить " + root.deviceName
                  + " из Подключенных устройств?")
        style: TextNumberStyle.Title
        isSecondary: true
    }

    ButtonPair {
        width: parent.width
        secondaryObjectName: "cancelDeleteButton"
        secondaryText: AppLocalizations.current.pick("CANCEL", "Отменить")
        onSecondaryClicked: root.closeRequested(false)
        primaryObjectName: "confirmDeleteButton"
        primaryStyle: ButtonStyleType.Color
        primaryText: AppLocalizations.current.pick("Delete", "Удалить")
        primaryLoading: root.isDeleting
        onPrimaryClicked: root.deleteDevice()
    }

    ErrorText {
        objectName: "deleteError"
        visible: root.errorMessage !== ""
        width: parent.width
        text: root.errorMessage
        isError: true
    }
}

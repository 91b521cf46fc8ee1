import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VoveZaz

// One device of the account: a connector and the device's name, then "Current" for this device
// or a delete button for any other.
//   device                the DeviceModel (deviceName, mac)
//   textColor             the name's colour
//   afterDeletionAction   function run once the device was deleted through the confirmation
//                         popup (null: nothing more)
// Items: "deviceName", "currentDeviceLabel", "deleteDeviceButton".
Item {
    id: root
    objectName: "deviceTile"

    property var device
    property color textColor: "#FFFDFDFD"
    property var afterDeletionAction: null

    readonly property string deviceName: device ? device.deviceName : ""
    readonly property string mac: device ? device.mac : ""
    readonly property bool isCurrent: AccountCardTexts.isCurrent(mac,
                                                                 SubaccountCubit.state.deviceId)
    // Whether this tile still stands, for answers that arrive after it may have gone.
    property bool shown: true
    Component.onDestruction: shown = false

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 8

    RowLayout {
        id: row
        y: 4
        width: root.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            DashedLine {
                Layout.preferredWidth: 20
                Layout.alignment: Qt.AlignVCenter
            }
            TextApp {
                objectName: "deviceName"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: root.deviceName
                style: TextNumberStyle.Body
                isSecondary: true
                color: root.textColor
                overflow: TextApp.Ellipsis
            }
        }

        // This device: a light label, as tall as the delete button beside other devices.
        Item {
            objectName: "currentDeviceLabel"
            visible: root.isCurrent
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: labelBox.width
            implicitHeight: 40

            Rectangle {
                id: labelBox
                anchors.verticalCenter: parent.verticalCenter
                width: labelText.implicitWidth + 16
                height: labelText.implicitHeight + 4
                radius: 2
                color: "#FFFDFDFD"

                TextApp {
                    id: labelText
                    objectName: "currentDeviceText"
                    anchors.centerIn: parent
                    text: AppLocalizations.current.pick("Current", "Текущее")
                    style: TextNumberStyle.Body
                    color: "#FF1E2025"
                }
            }
        }

        // Any other device: the trash icon asks for confirmation before the device goes.
        AbstractButton {
            id: deleteButton
            objectName: "deleteDeviceButton"
            visible: !root.isCurrent
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 40
            implicitHeight: 40
            padding: 0
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true

            onClicked: root.askToDelete()
            Keys.onReturnPressed: root.askToDelete()
            Keys.onEnterPressed: root.askToDelete()

            background: Rectangle {
                radius: width / 2
                color: "transparent"
                border.width: deleteButton.visualFocus ? 1 : 0
                border.color: "#FFFDFDFD"
            }
            contentItem: Item {
                SvgIconApp {
                    anchors.centerIn: parent
                    path: "assets/icons/trash.svg"
                    color: "#FFFDFDFD"
                }
            }
        }
    }

    // The popup answers true once the device is gone from the account.
    function askToDelete() {
        const action = root.afterDeletionAction
        Platform.startOpenPopup(PopupNames.deleteConfirmationPopup, {
                                    "mac": root.mac,
                                    "deviceName": root.deviceName
                                }).then(function(deleted) {
            if (deleted === true && typeof action === "function")
                action()
        })
    }
}

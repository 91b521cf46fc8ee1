pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import VoveZaz

// The expandable "DEVICES" block: the places of the plan the account uses and, opened, its
// devices. Only a registered user can open it; an unregistered device always counts "1/1".
//   horizontalPadding     inset left and right
//   isExpanded            open at first; afterwards the user's taps decide
//   afterDeletionAction   function run after a device was deleted from the list (the view
//                         holding the block closes itself with it; null: nothing)
// Items: "devicesHeader", "devicesCount", "devicesSubtitle", "devicesArrow", "deviceList".
Item {
    id: root
    objectName: "devicesInfo"

    property real horizontalPadding: 0
    property bool isExpanded: false
    property var afterDeletionAction: null

    readonly property bool isRegistered: SubscriptionInfoCubit.state.isRegisteredUser
    readonly property var devices: SubaccountCubit.state.deviceList
    property bool expanded: isExpanded
    // Open only while the user may open it.
    readonly property bool showsList: expanded && isRegistered
    readonly property color textColor: "#FFFDFDFD"

    function toggle() {
        if (root.isRegistered)
            root.expanded = !root.expanded
    }

    implicitWidth: tile.implicitWidth + 2 * horizontalPadding
    implicitHeight: tile.implicitHeight

    ColumnLayout {
        id: tile
        x: root.horizontalPadding
        width: Math.max(0, root.width - 2 * root.horizontalPadding)
        spacing: 0

        AbstractButton {
            id: header
            objectName: "devicesHeader"
            Layout.fillWidth: true
            padding: 0
            rightPadding: 10
            enabled: root.isRegistered
            focusPolicy: root.isRegistered ? Qt.StrongFocus : Qt.NoFocus
            activeFocusOnTab: root.isRegistered
            implicitHeight: Math.max(48, implicitContentHeight + 8)

            onClicked: root.toggle()
            Keys.onReturnPressed: root.toggle()
            Keys.onEnterPressed: root.toggle()

            background: Rectangle {
                radius: 4
                color: header.visualFocus ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
            }

            contentItem: RowLayout {
                spacing: 10

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 2

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        SvgIconApp {
                            Layout.alignment: Qt.AlignVCenter
                            path: "assets/icons/devices.svg"
                            color: root.textColor
                        }
                        TextApp {
                            objectName: "devicesTitle"
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            text: AppLocalizations.current.pick("DEVICES", "УСТРОЙСТВА")
                            style: TextNumberStyle.Title
                            color: root.textColor
                            overflow: TextApp.Ellipsis
                        }
                        TextApp {
                            objectName: "devicesCount"
                            Layout.alignment: Qt.AlignVCenter
                            text: AccountCardTexts.deviceCountOf(SubscriptionInfoCubit.state,
                                                                 root.devices.length)
                            style: TextNumberStyle.Title
                            color: root.textColor
                        }
                    }
                    TextApp {
                        objectName: "devicesSubtitle"
                        visible: !root.isRegistered
                        Layout.fillWidth: true
                        text: AppLocalizations.current.pick("Log in to connect a device",
                                                            "Войдите для подключения устройства")
                        style: TextNumberStyle.Body
                        color: AppTheme.secondaryGrey
                    }
                }

                // Up while the list is open, down while it is closed.
                Shape {
                    objectName: "devicesArrow"
                    visible: root.isRegistered
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 22
                    implicitHeight: 22
                    ShapePath {
                        strokeColor: root.textColor
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        startX: 6
                        startY: root.showsList ? 14 : 8
                        PathLine { x: 11; y: root.showsList ? 9 : 13 }
                        PathLine { x: 16; y: root.showsList ? 14 : 8 }
                    }
                }
            }
        }

        // The devices, joined by dotted connectors.
        Item {
            objectName: "deviceList"
            visible: root.showsList
            Layout.fillWidth: true
            implicitHeight: visible ? deviceColumn.implicitHeight : 0

            DashedLine {
                objectName: "deviceListConnector"
                x: 12
                isVertical: true
                endInset: 24
                height: parent.height
            }
            Column {
                id: deviceColumn
                x: 16
                width: parent.width - x

                Repeater {
                    model: root.devices

                    DeviceTile {
                        required property var modelData
                        width: deviceColumn.width
                        device: modelData
                        textColor: root.textColor
                        afterDeletionAction: root.afterDeletionAction
                    }
                }
            }
        }
    }
}

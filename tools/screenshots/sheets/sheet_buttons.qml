pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// ButtonMain in its five looks (columns) and its states (rows), each 132 wide as buttons in a
// narrow row get: the label shrinks to fit unless the button is expanded.
SheetPage {
    id: sheet

    readonly property var looks: [
        {name: "Accent", type: ButtonStyleType.Accent},
        {name: "Color", type: ButtonStyleType.Color},
        {name: "CustomColor", type: ButtonStyleType.CustomColor},
        {name: "Outlined", type: ButtonStyleType.Outlined},
        {name: "Transparent", type: ButtonStyleType.Transparent}
    ]
    readonly property var states: ["normal", "disabled", "loading", "icons", "keepCase",
                                   "body style"]
    readonly property string retry: AppLocalizations.current.pick("Retry", "Повторить")
    readonly property string connect: AppLocalizations.current.pick("Connect", "Подключить")

    // The one keyboard focus of the window, to show the focused look.
    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    Component.onCompleted: Qt.callLater(() => focusedButton.forceActiveFocus(Qt.TabFocusReason)) // qmllint disable type

    Column {
        spacing: 6

        Row {
            spacing: 8
            Item { width: 60; height: 1 }
            Repeater {
                model: sheet.looks
                TextApp {
                    required property var modelData
                    width: 132
                    text: modelData.name
                    style: TextNumberStyle.Subtitle
                    isSecondary: true
                }
            }
        }

        Repeater {
            model: sheet.states

            Row {
                id: row
                required property string modelData
                spacing: 8

                TextApp {
                    width: 60
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData
                    style: TextNumberStyle.Subtitle
                    isSecondary: true
                }

                Repeater {
                    model: sheet.looks

                    ButtonMain {
                        required property var modelData
                        width: 132
                        styleType: modelData.type
                        text: row.modelData === "icons" ? sheet.connect : sheet.retry
                        pressedAction: row.modelData === "disabled" ? null : () => {}
                        isLoading: row.modelData === "loading"
                        keepCase: row.modelData === "keepCase"
                        leadingIconPath: row.modelData === "icons" ? "assets/icons/shield.svg" : ""
                        trailingIconPath: row.modelData === "icons"
                                          ? "assets/icons/arrow_circle_right.svg" : ""
                        textStyle: row.modelData === "body style" ? TextNumberStyle.Body
                                                                  : TextNumberStyle.Button
                        customBackgroundColor: modelData.type === ButtonStyleType.CustomColor
                                               ? "#FF2E7D32" : undefined
                        customTextColor: modelData.type === ButtonStyleType.CustomColor
                                         ? AppTheme.nearWhite : undefined
                    }
                }
            }
        }

        // CustomColor with nothing given falls back to the primary colour for fill and label.
        Row {
            spacing: 8
            TextApp {
                width: 60
                anchors.verticalCenter: parent.verticalCenter
                text: "custom, none given"
                style: TextNumberStyle.Subtitle
                isSecondary: true
            }
            ButtonMain {
                width: 132
                styleType: ButtonStyleType.CustomColor
                text: sheet.retry
                pressedAction: () => {}
            }
            ButtonMain {
                width: 132
                styleType: ButtonStyleType.CustomColor
                text: sheet.retry
                customBorderColor: AppTheme.accentRed
                customTextColor: AppTheme.accentRed
                pressedAction: () => {}
            }
            TextApp {
                width: 60
                anchors.verticalCenter: parent.verticalCenter
                text: "accent, focused"
                style: TextNumberStyle.Subtitle
                isSecondary: true
            }
            ButtonMain {
                id: focusedButton
                width: 132
                styleType: ButtonStyleType.Accent
                text: sheet.retry
                pressedAction: () => {}
            }
        }
    }
}

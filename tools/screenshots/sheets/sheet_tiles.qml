import QtQuick
import VoveZaz

// The list tiles, the switch row for the logs and the expandable section, collapsed and
// expanded; one tile has the keyboard focus.
SheetPage {
    id: sheet

    Row {
        spacing: 24

        Column {
            width: 372
            spacing: 6

            Cell {
                caption: "ListTileButton: text button"
                ListTileButton {
                    width: 372
                    title: AppLocalizations.current.pick("Promo code", "Промокод")
                    subtitle: AppLocalizations.current.pick("Have a code? Enter it here",
                                                            "Есть код? Введите его здесь")
                    buttonText: AppLocalizations.current.pick("Enter", "Ввести")
                    pressedAction: () => {}
                }
            }
            Cell {
                caption: "ListTileButton: icon, leading picture"
                ListTileButton {
                    width: 372
                    leading: Component { SvgIconApp { path: "assets/icons/windows.svg" } }
                    title: "Windows"
                    subtitle: AppLocalizations.current.pick("Last seen today", "Был в сети сегодня")
                    iconPath: "assets/icons/trash.svg"
                    pressedAction: () => {}
                }
            }
            Cell {
                caption: "ListTileButton: no action"
                ListTileButton {
                    width: 372
                    title: AppLocalizations.current.pick("Current device", "Текущее устройство")
                    buttonText: "-"
                }
            }
            Cell {
                caption: "ListTileCheckbox: square checked, round unchecked + action"
                Column {
                    ListTileCheckbox {
                        width: 372
                        title: AppLocalizations.current.pick("Telegram", "Телеграм")
                        subtitle: "org.telegram.desktop"
                        value: true
                        changedAction: v => {}
                    }
                    ListTileCheckbox {
                        width: 372
                        isRound: true
                        title: AppLocalizations.current.pick("Bank card", "Банковская карта")
                        subtitle: AppLocalizations.current.pick("Visa, Mastercard, MIR",
                                                                "Visa, Mastercard, МИР")
                        action: Component {
                            IconButtonApp { iconPath: "assets/icons/copy_outlined.svg"; pressedAction: () => {} }
                        }
                        changedAction: v => {}
                    }
                }
            }
            Cell {
                caption: "ListTileIcon (focused)"
                ListTileIcon {
                    id: focusedTile
                    width: 372
                    title: AppLocalizations.current.pick("How to connect", "Как подключиться")
                    subtitle: AppLocalizations.current.pick("A one-minute video", "Видео на одну минуту")
                    iconPath: "assets/icons/play_circle.svg"
                    tapAction: () => {}
                }
            }
            Cell {
                caption: "ListTileSwitch: on, off"
                Column {
                    ListTileSwitch {
                        width: 372
                        title: AppLocalizations.current.pick("Kill switch", "Блокировка без VPN")
                        subtitle: AppLocalizations.current.pick(
                                      "Block the internet while the VPN is off",
                                      "Блокировать интернет, пока VPN выключен")
                        value: true
                        changedAction: v => {}
                    }
                    ListTileSwitch {
                        width: 372
                        title: AppLocalizations.current.pick("Autostart", "Автозапуск")
                        subtitle: AppLocalizations.current.pick("Start with the system",
                                                                "Запускать вместе с системой")
                        changedAction: v => {}
                    }
                }
            }
        }

        Column {
            width: 372
            spacing: 6

            Cell {
                caption: "ListTileWidget"
                ListTileWidget {
                    width: 372
                    title: AppLocalizations.current.pick("Support chat", "Чат с поддержкой")
                    subtitle: AppLocalizations.current.pick("We answer within an hour",
                                                            "Отвечаем в течение часа")
                    tapAction: () => {}
                }
            }
            Cell {
                caption: "AddLogsToggle: on"
                AddLogsToggle {
                    width: 372
                    value: true
                    changedAction: () => {}
                }
            }
            Cell {
                caption: "ExpansionTileApp: collapsed"
                ExpansionTileApp {
                    width: 372
                    title: AppLocalizations.current.pick("How do I cancel the subscription?",
                                                         "Как отменить подписку?")
                }
            }
            Cell {
                caption: "ExpansionTileApp: expanded"
                ExpansionTileApp {
                    width: 372
                    isExpanded: true
                    title: AppLocalizations.current.pick("Why is the connection slow?",
                                                         "Почему соединение медленное?")
                    TextApp {
                        width: 340
                        style: TextNumberStyle.Body
                        text: AppLocalizations.current.pick(
                                  "Choose a server closer to you or run the speed test.",
                                  "Выберите сервер ближе к вам или запустите проверку скорости.")
                    }
                }
            }
        }
    }

    // The one keyboard focus of the window, to show a tile's focused look.
    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    Component.onCompleted: Qt.callLater(() => focusedTile.forceActiveFocus(Qt.TabFocusReason)) // qmllint disable type
}

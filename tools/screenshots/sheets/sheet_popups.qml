import QtQuick
import VoveZaz

// The titled popup frame with and without a title and scrolling, the popup header and the
// screen header, each in an outline where a dialog or pane would stand.
SheetPage {
    id: sheet

    Column {
        spacing: 10

        Row {
            spacing: 12

            Cell {
                caption: "CustomPopup: title + close"
                Frame {
                    width: 248
                    CustomPopup {
                        width: 216
                        title: AppLocalizations.current.pick("Select language", "Выберите язык")
                        showCloseButton: true
                        ButtonMain {
                            width: 216
                            styleType: ButtonStyleType.Color
                            isExpanded: true
                            text: "English"
                            pressedAction: () => {}
                        }
                        ButtonMain {
                            width: 216
                            styleType: ButtonStyleType.Outlined
                            isExpanded: true
                            text: "Русский"
                            pressedAction: () => {}
                        }
                    }
                }
            }
            Cell {
                caption: "CustomPopup: no title, centred"
                Frame {
                    width: 248
                    CustomPopup {
                        width: 216
                        crossAxisAlignment: Qt.AlignHCenter
                        CircularProgressLoader { strokeWidth: 10 }
                        TextApp {
                            width: 216
                            textAlign: Text.AlignHCenter
                            style: TextNumberStyle.Title
                            text: AppLocalizations.current.pick(
                                      "Checking the configuration",
                                      "Проверяем конфигурацию")
                        }
                    }
                }
            }
            Cell {
                caption: "CustomPopup: scrollable, 200 high"
                Frame {
                    width: 248
                    innerHeight: 200
                    CustomPopup {
                        width: 216
                        height: 200
                        isScrollable: true
                        title: AppLocalizations.current.pick("Terms", "Условия")
                        showCloseButton: true
                        Repeater {
                            model: 6
                            TextApp {
                                required property int index
                                width: 184
                                style: TextNumberStyle.Body
                                text: (index + 1) + ". " + AppLocalizations.current.pick(
                                          "The service is provided as is.",
                                          "Сервис предоставляется как есть.")
                            }
                        }
                    }
                }
            }
        }

        Row {
        spacing: 24
        Cell {
            caption: "PopupHeader: long title + close, 400 wide"
            PopupHeader {
                width: 400
                title: AppLocalizations.current.pick("Problems with the connection?",
                                                     "Проблемы с подключением к серверу?")
                showCloseButton: true
            }
        }
        Column {
            spacing: 10
            Cell {
                caption: "PopupHeader: title only"
                PopupHeader {
                    width: 344
                    title: AppLocalizations.current.pick("Payment method", "Способ оплаты")
                }
            }
            Cell {
                caption: "ScreenHeader: titleWidget (logo) + close"
                ScreenHeader {
                    width: 344
                    titleWidget: Component { LogoTitle {} }
                    closeAction: () => {}
                }
            }
        }
        }
        Row {
            spacing: 24
            Column {
                spacing: 10
                Cell {
                    caption: "ScreenHeader: H1 + close, 372 wide (a pane)"
                    ScreenHeader {
                        width: 372
                        title: AppLocalizations.current.pick("Exceptions", "Исключения")
                        closeAction: () => {}
                    }
                }
            }
            Cell {
                caption: "ScreenHeader: H2 long title, no close"
                ScreenHeader {
                    width: 372
                    style: TextNumberStyle.H2
                    title: AppLocalizations.current.pick("Personal account", "Личный кабинет пользователя")
                }
            }
        }
    }
}

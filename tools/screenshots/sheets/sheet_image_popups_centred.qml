import QtQuick
import VoveZaz

// The illustrated popup frame, centred: two buttons and a close icon; one loading button and
// no title.
SheetPage {
    id: sheet

    component Picture: Image {
        property string name: "error"
        sourceSize.width: 200
        sourceSize.height: 200
        height: 140
        width: 140
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/svg/" + name + ".svg"
    }

    Row {
        spacing: 24

            Cell {
                caption: "centred, two buttons, close"
                Frame {
                    width: 372
                    ImagePopup {
                        width: 340
                        image: Component { Picture {} }
                        closeAction: () => {}
                        title: AppLocalizations.current.pick("Connection error",
                                                             "Ошибка подключения")
                        text: AppLocalizations.current.pick(
                                  "Could not connect to the server. Try another server or retry.",
                                  "Не удалось подключиться к серверу. Выберите другой сервер или повторите попытку.")
                        mainText: AppLocalizations.current.pick("Retry", "Повторить")
                        mainPressedAction: () => {}
                        secondaryText: AppLocalizations.current.pick("Servers", "Серверы")
                        secondaryPressedAction: () => {}
                    }
                }
            }
            Cell {
                caption: "centred, one button (loading), no title"
                Frame {
                    width: 372
                    ImagePopup {
                        width: 340
                        image: Component { Picture { name: "copter"; height: 120; width: 120 } }
                        text: AppLocalizations.current.pick("A new version is ready",
                                                            "Доступна новая версия")
                        mainText: AppLocalizations.current.pick("Update", "Обновить")
                        mainPressedAction: () => {}
                        isMainLoading: true
                    }
                }
            }
    }
}

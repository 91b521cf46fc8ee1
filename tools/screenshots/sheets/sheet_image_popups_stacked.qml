import QtQuick
import VoveZaz

// The illustrated popup frame, stacked (texts beside the picture): two buttons and a header
// extra; one button, a close icon and short texts.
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

    Column {
        spacing: 8

            Cell {
                caption: "stacked, two buttons, header extra"
                Frame {
                    width: 464
                    ImagePopup {
                        width: 432
                        isStacked: true
                        image: Component { Picture { name: "gift_first"; height: 151; width: 151 } }
                        title: AppLocalizations.current.pick("Discount for you",
                                                             "Скидка для вас")
                        text: AppLocalizations.current.pick("Only today: a year of Premium",
                                                            "Только сегодня: год Премиум")
                        headerExtra: Component { CountdownTimerRow { duration: 3727; isBoxed: true; isCompact: true } }
                        mainText: AppLocalizations.current.pick("Get", "Получить")
                        mainPressedAction: () => {}
                        secondaryText: AppLocalizations.current.pick("Later", "Позже")
                        secondaryPressedAction: () => {}
                    }
                }
            }
            Cell {
                caption: "stacked, one button, close"
                Frame {
                    width: 464
                    ImagePopup {
                        width: 432
                        isStacked: true
                        closeAction: () => {}
                        image: Component { Picture { name: "promocode"; height: 151; width: 151 } }
                        title: AppLocalizations.current.pick("Promo code applied",
                                                             "Промокод применён")
                        text: AppLocalizations.current.pick("14 days of Premium are yours",
                                                            "Вам начислено 14 дней Премиум")
                        mainText: AppLocalizations.current.pick("Great", "Отлично")
                        mainStyleType: ButtonStyleType.Color
                        mainPressedAction: () => {}
                    }
                }
            }
    }
}

import QtQuick
import VoveZaz

// Every text style in plain text: the default colour rule, the secondary text and the primary
// colour (on a strip of the hint colour), with a realistic label of the app in each.
SheetPage {
    id: sheet

    readonly property var samples: [
        {name: "Logo", style: TextNumberStyle.Logo, en: "VPN", ru: "VPN"},
        {name: "HPlus", style: TextNumberStyle.HPlus, en: "-40%", ru: "-40%"},
        {name: "H1tv", style: TextNumberStyle.H1tv, en: "Servers", ru: "Серверы"},
        {name: "H1", style: TextNumberStyle.H1, en: "Settings", ru: "Настройки"},
        {name: "H2", style: TextNumberStyle.H2, en: "Recommend", ru: "Рекомендуйте"},
        {name: "H3", style: TextNumberStyle.H3, en: "WHITE LIST SERVER", ru: "АНТИГЛУШИЛКА"},
        {name: "H4", style: TextNumberStyle.H4, en: "Legend", ru: "Легенда"},
        {name: "Title", style: TextNumberStyle.Title, en: "License Agreement",
         ru: "Лицензионное соглашение"},
        {name: "Subtitle", style: TextNumberStyle.Subtitle, en: "Add your logs",
         ru: "Информация о запущенных процессах"},
        {name: "Body", style: TextNumberStyle.Body, en: "Updated on 12.05.2025",
         ru: "Обновлено 12.05.2025"},
        {name: "BodyBold", style: TextNumberStyle.BodyBold, en: "Increase", ru: "Увеличить"},
        {name: "Discount", style: TextNumberStyle.Discount, en: "01:03:07", ru: "01:03:07"},
        {name: "Button", style: TextNumberStyle.Button, en: "GIVE FEEDBACK",
         ru: "ОСТАВИТЬ ОТЗЫВ"},
        {name: "ButtonS", style: TextNumberStyle.ButtonS, en: "RETRY", ru: "ПОВТОРИТЬ"},
        {name: "Error", style: TextNumberStyle.Error, en: "Wrong code", ru: "Неверный код"}
    ]

    Column {
        spacing: 0

        Row {
            spacing: 8
            Repeater {
                model: [["style", 64], ["plain", 236], ["isSecondary", 220], ["isPrimary", 220]]
                TextApp {
                    required property var modelData
                    width: modelData[1]
                    text: modelData[0]
                    style: TextNumberStyle.Subtitle
                    isSecondary: true
                }
            }
        }

        Repeater {
            model: sheet.samples

            Row {
                id: row
                required property var modelData
                readonly property string sample: AppLocalizations.current.pick(modelData.en,
                                                                               modelData.ru)
                spacing: 8

                TextApp {
                    width: 64
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.name
                    style: TextNumberStyle.Subtitle
                    isSecondary: true
                }
                TextApp {
                    width: 236
                    text: row.sample
                    style: row.modelData.style
                }
                TextApp {
                    width: 220
                    text: row.sample
                    style: row.modelData.style
                    isSecondary: true
                }
                OnHint {
                    TextApp {
                        width: 212
                        text: row.sample
                        style: row.modelData.style
                        isPrimary: true
                    }
                }
            }
        }
    }
}

import QtQuick
import VoveZaz

// TextApp in HTML mode: paragraphs get 8 pixels above and below, bare text none; alignment,
// bold, links and the style's colour on every element; beside it the plain overflow modes.
SheetPage {
    id: sheet

    readonly property string paragraphs: AppLocalizations.current.pick(
        "<p>Your subscription ends <b>tomorrow</b>.</p><p>Renew it to keep the servers.</p>",
        "<p>Ваша подписка закончится <b>завтра</b>.</p><p>Продлите её, чтобы сохранить доступ к серверам.</p>")
    readonly property string bare: AppLocalizations.current.pick(
        "Read the <a href=\"https://example.com\">terms of the offer</a> and <i>accept</i> them.",
        "Прочитайте <a href=\"https://example.com\">условия оферты</a> и <i>примите</i> их.")

    component Framed: Rectangle {
        default property alias content: holder.data
        color: "transparent"
        border.width: 1
        border.color: AppTheme.theme.focusColor
        implicitWidth: 372
        implicitHeight: holder.childrenRect.height
        Item {
            id: holder
            width: parent.width
            height: childrenRect.height
        }
    }

    Row {
        spacing: 24

        Column {
            width: 372
            spacing: 10

            Cell {
                caption: "HTML, Body, paragraphs (framed to show their padding)"
                Framed {
                    TextApp { width: 372; isHtml: true; style: TextNumberStyle.Body; text: sheet.paragraphs }
                }
            }
            Cell {
                caption: "HTML, Body, bare text with a link"
                Framed {
                    TextApp { width: 372; isHtml: true; style: TextNumberStyle.Body; text: sheet.bare }
                }
            }
            Cell {
                caption: "HTML, Title, centred, lineHeight 0.9"
                Framed {
                    TextApp {
                        width: 372
                        isHtml: true
                        style: TextNumberStyle.Title
                        lineHeight: 0.9
                        textAlign: Text.AlignHCenter
                        text: AppLocalizations.current.pick(
                                  "Connection to the server <b>failed</b>, try another one",
                                  "Не удалось <b>подключиться</b> к серверу, попробуйте другой")
                    }
                }
            }
            Cell {
                caption: "HTML, Body, secondary"
                Framed {
                    TextApp {
                        width: 372
                        isHtml: true
                        isSecondary: true
                        style: TextNumberStyle.Body
                        text: sheet.paragraphs
                    }
                }
            }
        }

        Column {
            width: 372
            spacing: 10

            Cell {
                caption: "HTML, H2, on the hint colour, isPrimary"
                OnHint {
                    TextApp {
                        width: 364
                        isHtml: true
                        isPrimary: true
                        style: TextNumberStyle.H2
                        text: AppLocalizations.current.pick("Premium <i>for a year</i>",
                                                            "Премиум <i>на год</i>")
                    }
                }
            }
            Cell {
                caption: "plain, Title, wraps at 372"
                TextApp {
                    width: 372
                    style: TextNumberStyle.Title
                    text: AppLocalizations.current.pick(
                              "Information about running processes, installed apps, memory, CPU, battery state and logs",
                              "Информация о запущенных процессах, установленных приложениях, памяти, ЦП, состоянии батареи и логи")
                }
            }
            Cell {
                caption: "plain, Title, overflow Ellipsis at 240"
                TextApp {
                    width: 240
                    style: TextNumberStyle.Title
                    overflow: TextApp.Ellipsis
                    text: AppLocalizations.current.pick("Netherlands, Amsterdam 3",
                                                        "Нидерланды, Амстердам 3")
                }
            }
            Cell {
                caption: "plain, Body, right aligned, red"
                TextApp {
                    width: 372
                    style: TextNumberStyle.Body
                    textAlign: Text.AlignRight
                    color: AppTheme.accentRed
                    text: AppLocalizations.current.pick("Subscription ends in 2 days",
                                                        "Подписка закончится через 2 дня")
                }
            }
            Cell {
                caption: "plain, a number (42) and the H1 style"
                TextApp { text: 42; style: TextNumberStyle.H1 }
            }
        }
    }
}

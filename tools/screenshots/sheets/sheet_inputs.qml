import QtQuick
import VoveZaz

// The text input: label and hint, typed text, error and notice strips, a suffix, several
// lines, a centred code; one input has the focus (clear icon).
SheetPage {
    id: sheet

    Row {
        spacing: 24

        Column {
            width: 372
            spacing: 12

            Cell {
                caption: "label + hint"
                TextFieldApp {
                    width: 372
                    label: AppLocalizations.current.pick("E-mail", "Электронная почта")
                    hintText: AppLocalizations.current.pick("Enter your e-mail",
                                                            "Введите адрес электронной почты")
                }
            }
            Cell {
                caption: "typed text + error"
                TextFieldApp {
                    width: 372
                    label: AppLocalizations.current.pick("E-mail", "Электронная почта")
                    text: "name@example"
                    errorText: AppLocalizations.current.pick("Check the address you entered",
                                                             "Проверьте введённый адрес")
                    isError: true
                }
            }
            Cell {
                caption: "notice strip (not an error)"
                TextFieldApp {
                    width: 372
                    text: "PROMO2025"
                    errorText: AppLocalizations.current.pick("The code is being checked",
                                                             "Код проверяется")
                }
            }
            Cell {
                caption: "focused with text: clear icon"
                TextFieldApp {
                    id: focusedField
                    width: 372
                    text: AppLocalizations.current.pick("Amsterdam", "Амстердам")
                    showClearButton: true
                }
            }
        }

        Column {
            width: 372
            spacing: 12

            Cell {
                caption: "suffix (send), hint"
                TextFieldApp {
                    width: 372
                    hintText: AppLocalizations.current.pick("Message", "Сообщение")
                    suffix: Component {
                        IconButtonApp { iconPath: "assets/icons/send.svg"; pressedAction: () => {} }
                    }
                }
            }
            Cell {
                caption: "maxLines 3, label, body style"
                TextFieldApp {
                    width: 372
                    maxLines: 3
                    textStyle: TextNumberStyle.Body
                    label: AppLocalizations.current.pick("Describe the problem",
                                                         "Опишите проблему")
                    text: AppLocalizations.current.pick(
                              "The connection drops every few minutes on the Amsterdam server and the speed is low.",
                              "Соединение обрывается каждые несколько минут на сервере в Амстердаме, скорость низкая.")
                }
            }
            Cell {
                caption: "maxLines 3, hint only"
                TextFieldApp {
                    width: 372
                    maxLines: 3
                    hintText: AppLocalizations.current.pick("Your feedback", "Ваш отзыв")
                }
            }
            Cell {
                caption: "centred code, H1"
                TextFieldApp {
                    width: 200
                    textAlign: Text.AlignHCenter
                    textStyle: TextNumberStyle.H1
                    text: "4821"
                    maxLength: 4
                }
            }
        }
    }

    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    Component.onCompleted: Qt.callLater(() => focusedField.field.forceActiveFocus(Qt.TabFocusReason)) // qmllint disable type
}

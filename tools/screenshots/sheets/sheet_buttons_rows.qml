import QtQuick
import VoveZaz

// Expanded buttons with long Russian labels, the icon buttons and the redirect rows (one of them
// focused).
SheetPage {
    id: sheet

    Row {
        spacing: 24

        Column {
            width: 372
            spacing: 8

            Cell {
                caption: "expanded, accent, with shadow"
                ButtonMain {
                    width: 372
                    styleType: ButtonStyleType.Accent
                    isExpanded: true
                    hasShadow: true
                    text: AppLocalizations.current.pick("Give feedback", "Оставить отзыв")
                    pressedAction: () => {}
                }
            }
            Cell {
                caption: "expanded, outlined, trailing icon"
                ButtonMain {
                    width: 372
                    styleType: ButtonStyleType.Outlined
                    isExpanded: true
                    trailingIconPath: "assets/icons/arrow_circle_right.svg"
                    text: AppLocalizations.current.pick("Change subscription plan",
                                                        "Изменить тарифный план")
                    pressedAction: () => {}
                }
            }
            Cell {
                caption: "not expanded, 180 wide: the label shrinks"
                ButtonMain {
                    width: 180
                    styleType: ButtonStyleType.Color
                    text: AppLocalizations.current.pick("Cancel subscription",
                                                        "Отменить подписку")
                    pressedAction: () => {}
                }
            }
            Cell {
                caption: "start aligned, leading icon, body style, keepCase"
                ButtonMain {
                    width: 372
                    styleType: ButtonStyleType.Transparent
                    isExpanded: true
                    keepCase: true
                    mainAxisAlignment: MainAxisAlignment.Start
                    leadingIconPath: "assets/icons/telegram.svg"
                    textStyle: TextNumberStyle.Body
                    text: AppLocalizations.current.pick("Write to support", "Написать в поддержку")
                    pressedAction: () => {}
                }
            }
            Cell {
                caption: "two in a row, equal shares (as in ImagePopup)"
                Row {
                    spacing: 8
                    ButtonMain {
                        width: 182
                        styleType: ButtonStyleType.Transparent
                        text: AppLocalizations.current.pick("Not now", "Не сейчас")
                        pressedAction: () => {}
                    }
                    ButtonMain {
                        width: 182
                        styleType: ButtonStyleType.Accent
                        text: AppLocalizations.current.pick("Update", "Обновить")
                        pressedAction: () => {}
                    }
                }
            }
        }

        Column {
            width: 372
            spacing: 8

            Cell {
                caption: "IconButtonApp: filled, unfilled, disabled"
                Row {
                    spacing: 16
                    IconButtonApp {
                        isFilled: true
                        iconPath: "assets/icons/close.svg"
                        pressedAction: () => {}
                    }
                    IconButtonApp {
                        iconPath: "assets/icons/close.svg"
                        pressedAction: () => {}
                    }
                    IconButtonApp {
                        iconPath: "assets/icons/copy_outlined.svg"
                    }
                }
            }
            Cell {
                caption: "ButtonRedirect: title, subtitle, icon"
                ButtonRedirect {
                    width: 372
                    iconPath: "assets/icons/devices.svg"
                    title: AppLocalizations.current.pick("All platforms", "Все платформы")
                    subtitle: AppLocalizations.current.pick(
                                  "VoveZAZ is available on all platforms",
                                  "VoveZAZ доступен на всех платформах")
                    tapAction: () => {}
                }
            }
            Cell {
                caption: "ButtonRedirect: long title"
                ButtonRedirect {
                    width: 372
                    title: AppLocalizations.current.pick("Privacy Policy",
                                                         "Политика конфиденциальности")
                    tapAction: () => {}
                }
            }
            Cell {
                caption: "ButtonRedirect: disabled"
                ButtonRedirect {
                    width: 372
                    isDisabled: true
                    title: AppLocalizations.current.pick("License Agreement",
                                                         "Лицензионное соглашение")
                    subtitle: AppLocalizations.current.pick("Not available", "Недоступно")
                }
            }
            Cell {
                caption: "ButtonRedirect: red"
                ButtonRedirect {
                    width: 372
                    color: AppTheme.accentRed
                    iconPath: "assets/icons/trash.svg"
                    title: AppLocalizations.current.pick("Delete account", "Удалить аккаунт")
                    tapAction: () => {}
                }
            }
            Cell {
                caption: "ButtonRedirect: focused"
                ButtonRedirect {
                    id: focusedRedirect
                    width: 372
                    title: AppLocalizations.current.pick("Personal account", "Личный кабинет")
                    tapAction: () => {}
                }
            }
        }
    }

    // The one keyboard focus of the window, to show the focused look of a row.
    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    Component.onCompleted: Qt.callLater(() => focusedRedirect.forceActiveFocus(Qt.TabFocusReason)) // qmllint disable type
}

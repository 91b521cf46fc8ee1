import QtQuick
import VoveZaz

// Icons and pictures: the tints of SvgIconApp, the app icon, the logo, the QR code with and
// without data, the ring loaders, the error strips, the dividers and the sphere girl.
SheetPage {
    id: sheet

    Row {
        spacing: 16

        Column {
            width: 480
            spacing: 10

            Cell {
                caption: "SvgIconApp: hint, isPrimary (on hint), isAccent, isGrey, color, keepColors"
                Row {
                    spacing: 16
                    SvgIconApp { path: "assets/icons/shield.svg" }
                    OnHint {
                        SvgIconApp { path: "assets/icons/shield.svg"; isPrimary: true }
                    }
                    SvgIconApp { path: "assets/icons/shield.svg"; isAccent: true }
                    SvgIconApp { path: "assets/icons/shield.svg"; isGrey: true }
                    SvgIconApp { path: "assets/icons/shield.svg"; color: "#FF2E7D32" }
                    SvgIconApp { path: "assets/icons/visa.svg"; keepColors: true }
                    SvgIconApp { path: "assets/icons/google.svg"; keepColors: true }
                    SvgIconApp { path: "assets/icons/world.svg"; size: 44 }
                    SvgIconApp { path: "assets/icons/email.svg"; size: 44 }
                    SvgIconApp { path: "assets/icons/telegram.svg"; size: 44 }
                }
            }

            Row {
                spacing: 24
                Cell {
                    caption: "AppIcon 64/14, 48/12"
                    Row {
                        spacing: 12
                        AppIcon { size: 64; radius: 14 }
                        AppIcon { size: 48; radius: 12; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                Cell {
                    caption: "LogoTitle"
                    LogoTitle {}
                }
                Cell {
                    caption: "DividerApp: focus colour, accent"
                    Column {
                        spacing: 12
                        DividerApp { width: 180 }
                        DividerApp { width: 180; isAccent: true }
                    }
                }
            }

            Cell {
                caption: "CircularProgressLoader: standard, 40%, accent 7% on a hint ring, still, 24/3"
                Row {
                    spacing: 12
                    CircularProgressLoader {
                        anchors.verticalCenter: parent.verticalCenter
                        strokeWidth: 10
                    }
                    CircularProgressLoader { percent: 40; strokeWidth: 10 }
                    CircularProgressLoader {
                        percent: 7
                        isAccent: true
                        strokeWidth: 10
                        color: AppTheme.theme.hintColor
                    }
                    CircularProgressLoader {
                        anchors.verticalCenter: parent.verticalCenter
                        strokeWidth: 10
                        isSpinning: false
                    }
                    CircularProgressLoader {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 24
                        strokeWidth: 3
                        color: AppTheme.theme.hintColor
                    }
                }
            }

            Cell {
                caption: "ErrorText: isError, not isError"
                Column {
                    spacing: 8
                    ErrorText {
                        width: 480
                        isError: true
                        text: AppLocalizations.current.pick(
                                  "The code is wrong or has expired. Request a new one.",
                                  "Код неверный или устарел. Запросите новый код подтверждения.")
                    }
                    ErrorText {
                        width: 480
                        text: AppLocalizations.current.pick("Check the address you entered",
                                                            "Проверьте введённый адрес")
                    }
                }
            }

            Row {
                spacing: 16
                Cell {
                    caption: "QrImageApp: no data"
                    Item {
                        width: 170
                        height: 170
                        QrImageApp { scale: 170 / 280; anchors.centerIn: parent }
                    }
                }
                Cell {
                    caption: "QrImageApp: data (shown at 170)"
                    Item {
                        width: 170
                        height: 170
                        QrImageApp {
                            scale: 170 / 280
                            anchors.centerIn: parent
                            qrData: "https://vovezaz.example/2MSU/qgv0o829?42&Desktop"
                        }
                    }
                }
            }
        }

        Cell {
            caption: "GirlWithSphere, alignmentX -0.004"
            GirlWithSphere {
                width: 270
                height: 560
                alignmentX: -0.004
                child: Component {
                    SvgIconApp { path: "assets/icons/shield.svg"; size: 96; isAccent: true }
                }
            }
        }
    }
}

import QtQuick
import VoveZaz

// Boxes, traffic bars, the white-list traffic block (from the local backend's traffic), the
// countdown in its four looks, the page dots and the referral teaser.
SheetPage {
    id: sheet

    // The white-list block reads the subscription holder; ask for the traffic once.
    Component.onCompleted: {
        if (!SubscriptionInfoCubit.state.whiteListTrafficInfo)
            SubscriptionInfoCubit.startUpdateTrafficInfo()
    }

    component Box: ContainerApp {
        width: 84
        height: 40
        radius: 8
        child: Component { Item {} }
    }

    Row {
        spacing: 24

        Column {
            width: 372
            spacing: 8

            Cell {
                caption: "ContainerApp: hint, primary+border, colour, focus border, red, shadow"
                Row {
                    spacing: 8
                    Box {}
                    Box { isPrimary: true; hasBorder: true }
                    Box { color: AppTheme.accentRed }
                    Box { isPrimary: true; hasBorder: true; isBorderFocus: true }
                }
            }
            Row {
                spacing: 8
                Box { isPrimary: true; isRedBorder: true }
                Box { isPrimary: true; hasBorder: true; isBorderPrimary: true }
                Box { isPrimary: true; hasShadow: true; hasBorder: true }
                ContainerApp {
                    radius: 12
                    padding: PaddingApp.symmetric({horizontal: 12, vertical: 6})
                    child: Component {
                        TextApp {
                            text: "-40%"
                            style: TextNumberStyle.Discount
                            isPrimary: true
                        }
                    }
                }
            }
            Cell {
                caption: "AvailableTrafficIndicator: 0, 0.3, 1, track of the hint colour"
                Column {
                    spacing: 8
                    AvailableTrafficIndicator { width: 372; value: 0 }
                    AvailableTrafficIndicator { width: 372; value: 0.3 }
                    AvailableTrafficIndicator { width: 372; value: 1 }
                    AvailableTrafficIndicator {
                        width: 372
                        value: 0.6
                        backgroundColor: AppTheme.theme.hintColor
                    }
                }
            }
            Cell {
                caption: "WhiteListTrafficData: button + reset date; plain (no data: empty)"
                Column {
                    spacing: 12
                    WhiteListTrafficData {
                        width: 372
                        horizontalPadding: 0
                        showIncreaseButton: true
                        showResetDate: true
                    }
                    WhiteListTrafficData {
                        width: 372
                        horizontalPadding: 16
                        indicatorColor: AppTheme.theme.focusColor
                    }
                }
            }
            Cell {
                caption: "RecommendBox"
                RecommendBox {
                    width: 372
                    isEnabled: true
                }
            }
        }

        Column {
            width: 372
            spacing: 8

            Cell {
                caption: "CountdownTimerRow: plain (25:03:07 shows 01:03:07)"
                CountdownTimerRow { duration: 25 * 3600 + 3 * 60 + 7 }
            }
            Cell {
                caption: "boxed"
                CountdownTimerRow { duration: 3727; isBoxed: true }
            }
            Cell {
                caption: "boxed, inverted"
                CountdownTimerRow { duration: 3727; isBoxed: true; isInverted: true }
            }
            Cell {
                caption: "boxed, compact"
                CountdownTimerRow { duration: 59; isBoxed: true; isCompact: true }
            }
            Cell {
                caption: "boxed, compact, inverted (its colons are meant for a banner of the hint colour)"
                CountdownTimerRow { duration: 59; isBoxed: true; isCompact: true; isInverted: true }
            }
            Cell {
                caption: "SlidesPagination: 4 at 1, 0 dots, index out of range"
                Row {
                    spacing: 24
                    SlidesPagination { count: 4; currentIndex: 1 }
                    SlidesPagination { count: 0; currentIndex: 0; width: 20 }
                    SlidesPagination { count: 3; currentIndex: 7 }
                }
            }
        }
    }
}

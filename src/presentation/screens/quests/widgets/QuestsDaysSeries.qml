pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// The seven-day series under the wheel: a bar that fills with the draws of consecutive days
// and, on the seventh, "Claim reward" (one free day for a verified share). Hidden without quest
// information or while the prize list has not arrived.
Item {
    id: series
    objectName: "questsDaysSeries"

    readonly property var questsInfo: SubscriptionInfoCubit.state.questsInfo
    readonly property int days: questsInfo ? questsInfo.rollSeriesDays : 0
    readonly property bool shown: !!questsInfo && QuestsCubit.state.itemList.length > 0
    readonly property int seriesLength: 7

    visible: shown
    implicitHeight: shown ? column.implicitHeight : 0

    Column {
        id: column
        x: 16
        width: parent.width - 32
        spacing: 16

        TextApp {
            objectName: "daysSeriesText"
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Spin the wheel for 7\u00a0days in a row without skipping a beat and get a guaranteed 1-day subscription on the 7\u00a0day!",
                      "Крути колесо 7\u00a0дней подряд без пропусков и получи на 7-й день гарантированный 1\u00a0день подписки!")
            style: TextNumberStyle.Body
        }

        Rectangle {
            id: bar
            objectName: "daysSeriesBar"
            width: parent.width
            height: numbers.implicitHeight + 16
            color: "transparent"
            border.width: 1
            border.color: "#FF2E3139"
            radius: 8

            Rectangle {
                id: progress
                objectName: "daysSeriesProgress"
                anchors.verticalCenter: parent.verticalCenter
                x: 1
                height: 16
                width: (parent.width - 2) * Math.min(1, Math.max(0, series.days / series.seriesLength))
                color: AppTheme.accentRed
            }

            // The numbers 1 to 7 with equal space between them; 7 stands on its gift.
            Item {
                id: numbers
                objectName: "daysSeriesNumbers"
                x: 16
                y: 8
                width: parent.width - 32
                implicitHeight: 44
                height: implicitHeight

                // Equal gaps: what the days leave of the width, shared among the six gaps.
                readonly property real gap: {
                    let used = 0
                    for (let i = 0; i < days.count; ++i)
                        used += days.itemAt(i) ? days.itemAt(i).width : 0
                    return Math.max(0, (width - used) / (series.seriesLength - 1))
                }

                Repeater {
                    id: days
                    model: series.seriesLength

                    Item {
                        id: slot
                        required property int index
                        readonly property bool isLast: index === series.seriesLength - 1
                        objectName: "daysSeriesSlot"
                        width: isLast ? 44 : number.implicitWidth
                        height: 44
                        x: {
                            let left = 0
                            for (let i = 0; i < index; ++i)
                                left += (days.itemAt(i) ? days.itemAt(i).width : 0) + numbers.gap
                            return left
                        }

                        // The gift's drawing fills about 70 % of its picture: drawn larger, so
                        // the gift itself is 44 pixels.
                        Image {
                            objectName: "daysSeriesGift"
                            visible: parent.isLast
                            anchors.centerIn: parent
                            width: 44 * 120 / 72
                            height: width
                            sourceSize.width: width
                            sourceSize.height: height
                            fillMode: Image.PreserveAspectFit
                            source: "qrc:/assets/images/svg/gift_second.svg"
                        }

                        // The bar runs behind the numbers: where it crosses one, a patch of the
                        // page's colour keeps the number clear of it (the bar shows between them).
                        Rectangle {
                            objectName: "daysSeriesDayPatch"
                            visible: !parent.isLast
                            anchors.centerIn: number
                            width: number.width + 8
                            height: progress.height + 4
                            radius: 4
                            color: AppTheme.theme.primaryColor
                        }

                        // The 7 sits where the gift's ribbon crosses it: a patch of the gift's
                        // white keeps it readable.
                        Rectangle {
                            objectName: "daysSeriesGiftNumberPatch"
                            visible: parent.isLast
                            anchors.centerIn: number
                            width: number.width + 6
                            height: number.height * 0.8
                            radius: 4
                            color: "#FFFFFFFF"
                        }

                        TextApp {
                            id: number
                            objectName: "daysSeriesDay"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: parent.isLast ? 8 : 0
                            x: parent.isLast ? (parent.width - width) / 2 : 0
                            text: slot.index + 1
                            style: TextNumberStyle.H2
                            // On the light gift the 7 is dark in either theme.
                            color: parent.isLast ? "#FF1E2025" : undefined
                        }
                    }
                }
            }
        }

        ButtonMain {
            objectName: "daysSeriesClaim"
            visible: series.days === series.seriesLength
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Claim reward", "Забрать награду")
            trailingIconPath: "assets/icons/gift.svg"
            iconColor: AppTheme.accentRed
            pressedAction: () => QuestsRewards.openSeriesReward()
        }
    }
}

import QtQuick
import QtQuick.Layouts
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
                      "Spin the wheel for 7 days in a row without skipping a beat and get a guaranteed 1-day subscription on the 7 day!",
                      "Крути колесо 7 дней подряд без пропусков и получи на 7-й день гарантированный 1 день подписки!")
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
                objectName: "daysSeriesProgress"
                anchors.verticalCenter: parent.verticalCenter
                x: 1
                height: 16
                width: (parent.width - 2) * Math.min(1, Math.max(0, series.days / series.seriesLength))
                color: AppTheme.accentRed
            }

            // The numbers 1 to 6 each start an equal share of the width; 7 stands on its gift.
            RowLayout {
                id: numbers
                x: 16
                y: 8
                width: parent.width - 32
                spacing: 0

                Repeater {
                    model: series.seriesLength

                    Item {
                        required property int index
                        readonly property bool isLast: index === series.seriesLength - 1
                        Layout.fillWidth: !isLast
                        Layout.preferredWidth: isLast ? 44 : number.implicitWidth
                        Layout.preferredHeight: 44

                        Image {
                            visible: parent.isLast
                            anchors.fill: parent
                            sourceSize: Qt.size(width, height)
                            fillMode: Image.PreserveAspectFit
                            source: "qrc:/assets/images/svg/gift_second.svg"
                        }

                        TextApp {
                            id: number
                            objectName: "daysSeriesDay"
                            anchors.verticalCenter: parent.verticalCenter
                            x: parent.isLast ? (parent.width - width) / 2 : 0
                            text: index + 1
                            style: TextNumberStyle.H2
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

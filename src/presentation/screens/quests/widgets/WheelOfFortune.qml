import QtQuick
import VoveZaz

// The daily prize draw: the header, then the prize strip while a roll is available, otherwise
// the countdown to the next one; confetti over it when a prize arrives.
Item {
    id: wheel
    objectName: "wheelOfFortune"

    readonly property var questsInfo: SubscriptionInfoCubit.state.questsInfo
    readonly property bool isRollAvailable: questsInfo ? questsInfo.isRollAvailable : false

    implicitHeight: column.implicitHeight

    WheelOfFortuneFlow {
        id: flow
    }

    // After the first frame; the timer goes with the view, so nothing runs on a view that has
    // gone.
    Timer {
        interval: 0
        running: true
        onTriggered: flow.activateTimer()
    }

    Column {
        id: column
        width: parent.width
        spacing: 16

        Item {
            x: 16
            width: parent.width - 32
            implicitHeight: Math.max(texts.implicitHeight, picture.height)

            Column {
                id: texts
                anchors.left: parent.left
                anchors.right: picture.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                TextApp {
                    objectName: "wheelTitle"
                    width: parent.width
                    text: AppLocalizations.current.pick("Wheel of fortune", "Колесо фортуны")
                    style: TextNumberStyle.Button
                }

                TextApp {
                    objectName: "wheelSubtitle"
                    width: parent.width
                    text: AppLocalizations.current.pick(
                              "Try your luck once a day and win VPN bonuses!",
                              "Испытайте удачу раз в день и выигрывайте бонусы для VPN!")
                    style: TextNumberStyle.Body
                    isSecondary: true
                }
            }

            Image {
                id: picture
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 96
                height: 96
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/svg/quests.svg"
            }
        }

        Loader {
            objectName: "wheelSpinnerLoader"
            width: parent.width
            active: wheel.isRollAvailable
            visible: active
            sourceComponent: QuestsSpinner {}
        }

        CountdownTimerRow {
            objectName: "wheelCountdown"
            x: 16
            visible: !wheel.isRollAvailable
            // (qmllint 6.4 has no description of qint64, which QML reads as a number.)
            duration: QuestsCubit.state.timerValueMs / 1000 // qmllint disable type
            isBoxed: true
            isInverted: true
            isCompact: false
        }
    }

    QuestsConfetti {
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 64
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// The prize strip under its fixed marker and the "Try your luck" button. The strip shows only
// the cards in view: card j (item j mod n) stands at padding + j * pitch - offset.
Item {
    id: spinner
    objectName: "questsSpinner"

    readonly property var items: QuestsCubit.state.itemList
    readonly property var prize: QuestsCubit.state.dailyPrize
    // The strip's own width: the marker stands in its middle.
    readonly property real windowWidth: width > 0 ? width : Window.width
    readonly property bool showButton: items.length > 0 && !flow.spinning && !prize

    implicitHeight: box.height + buttonSlot.height

    QuestsSpinnerFlow {
        id: flow
        objectName: "questsSpinnerController"
    }

    // At rest the strip shows a card under the marker: the day's prize once there is one.
    Component.onCompleted: flow.reset(windowWidth)
    onWindowWidthChanged: flow.reset(windowWidth)
    onPrizeChanged: flow.reset(windowWidth)
    onItemsChanged: flow.reset(windowWidth)

    Item {
        id: box
        objectName: "questsSpinnerBox"
        width: parent.width
        height: 220
        clip: true

        CircularProgressLoader {
            objectName: "questsSpinnerLoading"
            anchors.centerIn: parent
            visible: spinner.items.length === 0
            strokeWidth: 10
            isSpinning: visible
        }

        Item {
            id: strip
            objectName: "questsStrip"
            anchors.fill: parent
            visible: spinner.items.length > 0

            readonly property int first: Math.max(
                0, Math.floor((flow.offset - QuestsSpinnerRules.padding)
                              / QuestsSpinnerRules.pitch))

            Repeater {
                model: spinner.items.length > 0
                       ? Math.ceil(strip.width / QuestsSpinnerRules.pitch) + 2 : 0

                QuestsItem {
                    required property int index
                    readonly property int cardIndex: strip.first + index
                    x: QuestsSpinnerRules.padding + cardIndex * QuestsSpinnerRules.pitch
                       - flow.offset
                    height: strip.height
                    item: spinner.items[cardIndex % spinner.items.length]
                    // `item` may not be set yet when this is first read.
                    isSelected: !flow.spinning && !!spinner.prize && !!item
                                && spinner.prize.callback === item.callback
                }
            }

            SelectedItemMarker {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    Item {
        id: buttonSlot
        objectName: "questsTryLuckSlot"

        // 0 hidden, 1 shown. Only showing and hiding animate: the button settling its own
        // height (its label laid out) is followed at once, so it is never sliced meanwhile.
        property real shown: spinner.showButton ? 1 : 0

        anchors.top: box.bottom
        width: parent.width
        height: (tryButton.implicitHeight + 16) * shown
        opacity: shown
        clip: true

        Behavior on shown {
            NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
        }

        ButtonMain {
            id: tryButton
            objectName: "wheelTryLuck"
            x: 16
            y: 16
            width: parent.width - 32
            isExpanded: true
            styleType: ButtonStyleType.Accent
            text: AppLocalizations.current.pick("Try your luck", "Испытать удачу")
            trailingIconPath: "assets/icons/gift.svg"
            pressedAction: spinner.showButton ? () => flow.spin(spinner.windowWidth) : null
        }
    }
}

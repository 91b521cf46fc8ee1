import QtQuick
import VoveZaz

// The discount offer's countdown over the plans: shown only while a countdown runs and the
// account has the discount; when it runs out the discount is turned off.
Item {
    id: root
    objectName: "timerDiscount"

    readonly property var remaining: DiscountTimerCubit.state.remainingSeconds
    readonly property bool hasRemaining: remaining !== undefined && remaining !== null
    readonly property bool shown: hasRemaining && SubscriptionInfoCubit.state.haveDiscount
    // The value seen last, so that only the step from a running countdown to zero acts.
    property var _last
    Component.onCompleted: _last = remaining

    onRemainingChanged: {
        if (_last !== undefined && _last !== null && _last > 0 && remaining === 0)
            SubscriptionInfoCubit.setHaveDiscount()
        _last = remaining
    }

    visible: shown
    implicitWidth: shown ? box.implicitWidth : 0
    implicitHeight: shown ? box.implicitHeight + 16 : 0

    Rectangle {
        id: box
        objectName: "timerDiscountBox"
        width: root.width
        implicitWidth: row.implicitWidth + 32
        implicitHeight: row.implicitHeight + 8
        height: implicitHeight
        radius: 8
        border.width: 1
        border.color: AppTheme.theme.hintColor
        color: AppTheme.theme.hintColor

        Item {
            id: row
            x: 16
            y: 4
            width: box.width - 32
            implicitWidth: texts.implicitWidth + 16 + countdown.implicitWidth
            implicitHeight: Math.max(texts.implicitHeight, countdown.implicitHeight)
            height: implicitHeight

            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter

                TextApp {
                    objectName: "timerDiscountTitle"
                    text: AppLocalizations.current.pick("Discount", "Скидка").toUpperCase()
                    style: TextNumberStyle.Title
                    lineHeight: 0.9
                    color: AppTheme.theme.primaryColor
                }
                TextApp {
                    objectName: "timerDiscountSubtitle"
                    text: AppLocalizations.current.pick("on purchase", "на покупку").toUpperCase()
                    style: TextNumberStyle.Title
                    lineHeight: 0.9
                    color: AppTheme.accentRed
                }
            }

            CountdownTimerRow {
                id: countdown
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                duration: root.hasRemaining ? root.remaining : 0
                isCompact: true
                isInverted: true
                isBoxed: true
            }
        }
    }
}

import QtQuick
import VoveZaz

// What is left of the plan beside its name: on the last day of a paid plan a countdown
// (HH:MM:SS, ticking every second), on a free plan with a limited allowance the traffic used,
// else the days left. Nothing when there is nothing to say.
Item {
    id: root
    objectName: "subscriptionLeft"

    readonly property var sub: SubscriptionInfoCubit.state
    readonly property bool russian: AppLocalizations.current.isRussian
    readonly property int kind: SubscriptionLeftRules.leftKind(
                                    sub.daysRemaining, sub.isFreePlan,
                                    !!sub.trafficInfo && sub.trafficInfo.isLimited)
    readonly property bool isCountdown: kind === SubscriptionLeftRules.Countdown
    property real remaining: SubscriptionLeftRules.remainingSeconds(sub.expirationDateSec,
                                                                    SubscriptionLeftRules.nowSeconds())

    function updateRemaining() {
        remaining = SubscriptionLeftRules.remainingSeconds(sub.expirationDateSec,
                                                           SubscriptionLeftRules.nowSeconds())
    }

    readonly property string text: {
        switch (kind) {
        case SubscriptionLeftRules.Countdown:
            return SubscriptionLeftTexts.remainingTime(remaining)
        case SubscriptionLeftRules.Traffic:
            return SubscriptionLeftTexts.trafficText(sub.trafficInfo.usedTraffic,
                                                     sub.trafficInfo.trafficLimit, russian)
        case SubscriptionLeftRules.Days:
            return SubscriptionLeftTexts.daysText(sub.daysRemaining, russian)
        default:
            return ""
        }
    }

    visible: text !== ""
    implicitWidth: visible ? label.implicitWidth + 14 : 0
    implicitHeight: label.implicitHeight

    // Started the first time the countdown shows; it stops with the element.
    Timer {
        objectName: "subscriptionLeftTimer"
        interval: 1000
        repeat: true
        running: root.isCountdown
        onTriggered: root.updateRemaining()
    }

    TextApp {
        id: label
        objectName: "subscriptionLeftText"
        x: 14
        text: root.text
        style: TextNumberStyle.Title
    }
}

import QtQuick
import VoveZaz

// A time span as HH:MM:SS (whole days are not shown; a span below zero shows 00:00:00).
//   duration    the span in seconds (required)
//   isBoxed     each digit in its own box, with captions under the pairs
//   isCompact   boxed: 28-pixel boxes, no captions, smaller digits and colons
//   isInverted  boxed: filled boxes (the theme's hint colour) with digits in its primary colour
// Items: "countdownText" (not boxed), "digitBox" + "hours0" ... "seconds1" (boxed).
Item {
    id: root
    objectName: "countdownTimerRow"

    property real duration: 0
    property bool isCompact: false
    property bool isInverted: false
    property bool isBoxed: false

    readonly property var parts: CountdownText.parts(duration)
    readonly property string text: parts.text

    implicitWidth: isBoxed ? boxed.implicitWidth : plain.implicitWidth
    implicitHeight: isBoxed ? boxed.implicitHeight : plain.implicitHeight

    component DigitBox: ContainerApp {
        id: digitBox
        property string digit
        width: root.isCompact ? 28 : 40
        padding: PaddingApp.only({left: 8, top: 8, right: 8, bottom: 8})
        radius: 8
        color: root.isInverted ? AppTheme.theme.hintColor : AppTheme.theme.primaryColor
        // Compact boxes carry a border only when inverted, in the primary colour.
        hasBorder: !root.isCompact || root.isInverted
        isBorderPrimary: root.isCompact
        child: Component {
            TextApp {
                objectName: "digit"
                text: digitBox.digit
                textAlign: Text.AlignHCenter
                style: root.isCompact ? TextNumberStyle.Discount : TextNumberStyle.H1
                lineHeight: root.isCompact ? 0.9 : undefined
                color: root.isInverted ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
            }
        }
    }

    component NumberBox: Column {
        id: numberBox
        property string pair
        property string caption
        property string name
        spacing: ScaleFactor.scaled(4)

        Row {
            spacing: ScaleFactor.scaled(4)
            DigitBox { objectName: numberBox.name + "0"; digit: numberBox.pair.charAt(0) }
            DigitBox { objectName: numberBox.name + "1"; digit: numberBox.pair.charAt(1) }
        }
        TextApp {
            objectName: numberBox.name + "Caption"
            visible: !root.isCompact
            text: numberBox.caption
            style: TextNumberStyle.Body
            color: AppTheme.theme.hintColor
        }
    }

    component Colon: Item {
        readonly property real lift: root.isCompact ? 4 : 36
        implicitWidth: colon.implicitWidth
        implicitHeight: colon.implicitHeight + lift
        TextApp {
            id: colon
            objectName: "colon"
            text: ":"
            style: root.isCompact ? TextNumberStyle.Discount : TextNumberStyle.H1
            color: root.isCompact && root.isInverted ? AppTheme.theme.primaryColor
                                                     : AppTheme.theme.hintColor
        }
    }

    TextApp {
        id: plain
        objectName: "countdownText"
        visible: !root.isBoxed
        text: root.parts.text
        style: TextNumberStyle.Discount
        color: AppTheme.theme.hintColor
    }

    Row {
        id: boxed
        objectName: "countdownBoxes"
        visible: root.isBoxed
        spacing: ScaleFactor.scaled(4)

        NumberBox {
            anchors.verticalCenter: parent.verticalCenter
            name: "hours"
            pair: root.parts.hours
            caption: AppLocalizations.current.pick("Hours", "Часы")
        }
        Colon { objectName: "colonHours"; anchors.verticalCenter: parent.verticalCenter }
        NumberBox {
            anchors.verticalCenter: parent.verticalCenter
            name: "minutes"
            pair: root.parts.minutes
            caption: AppLocalizations.current.pick("Minutes", "Минуты")
        }
        Colon { objectName: "colonMinutes"; anchors.verticalCenter: parent.verticalCenter }
        NumberBox {
            anchors.verticalCenter: parent.verticalCenter
            name: "seconds"
            pair: root.parts.seconds
            caption: AppLocalizations.current.pick("Seconds", "Секунды")
        }
    }
}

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

    // The parts are types of their own: the row hands them its look.
    component DigitBox: ContainerApp {
        id: digitBox
        property string digit
        property bool compact: false
        property bool inverted: false
        width: compact ? 28 : 40
        padding: PaddingApp.only({left: 8, top: 8, right: 8, bottom: 8})
        radius: 8
        color: inverted ? AppTheme.theme.hintColor : AppTheme.theme.primaryColor
        // Compact boxes carry a border only when inverted, in the primary colour.
        hasBorder: !compact || inverted
        isBorderPrimary: compact
        // Qt 6.4: a Loader cannot create a bound component, so this component reaches the
        // file's ids through its context.
        // qmllint disable unqualified
        child: Component {
            TextApp {
                objectName: "digit"
                text: digitBox.digit
                textAlign: Text.AlignHCenter
                style: digitBox.compact ? TextNumberStyle.Discount : TextNumberStyle.H1
                lineHeight: digitBox.compact ? 0.9 : undefined
                color: digitBox.inverted ? AppTheme.theme.primaryColor : AppTheme.theme.hintColor
            }
        }
        // qmllint enable unqualified
    }

    component NumberBox: Column {
        id: numberBox
        property string pair
        property string caption
        property string name
        property bool compact: false
        property bool inverted: false
        spacing: ScaleFactor.scaled(4)

        Row {
            spacing: ScaleFactor.scaled(4)
            DigitBox {
                objectName: numberBox.name + "0"
                digit: numberBox.pair.charAt(0)
                compact: numberBox.compact
                inverted: numberBox.inverted
            }
            DigitBox {
                objectName: numberBox.name + "1"
                digit: numberBox.pair.charAt(1)
                compact: numberBox.compact
                inverted: numberBox.inverted
            }
        }
        TextApp {
            objectName: numberBox.name + "Caption"
            visible: !numberBox.compact
            text: numberBox.caption
            style: TextNumberStyle.Body
            color: AppTheme.theme.hintColor
        }
    }

    component Colon: Item {
        id: colonItem
        property bool compact: false
        property bool inverted: false
        readonly property real lift: compact ? 4 : 36
        implicitWidth: colon.implicitWidth
        implicitHeight: colon.implicitHeight + lift
        TextApp {
            id: colon
            objectName: "colon"
            text: ":"
            style: colonItem.compact ? TextNumberStyle.Discount : TextNumberStyle.H1
            color: colonItem.compact && colonItem.inverted ? AppTheme.theme.primaryColor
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
            compact: root.isCompact
            inverted: root.isInverted
            pair: root.parts.hours
            caption: AppLocalizations.current.pick("Hours", "Часы")
        }
        Colon {
            objectName: "colonHours"
            anchors.verticalCenter: parent.verticalCenter
            compact: root.isCompact
            inverted: root.isInverted
        }
        NumberBox {
            anchors.verticalCenter: parent.verticalCenter
            name: "minutes"
            compact: root.isCompact
            inverted: root.isInverted
            pair: root.parts.minutes
            caption: AppLocalizations.current.pick("Minutes", "Минуты")
        }
        Colon {
            objectName: "colonMinutes"
            anchors.verticalCenter: parent.verticalCenter
            compact: root.isCompact
            inverted: root.isInverted
        }
        NumberBox {
            anchors.verticalCenter: parent.verticalCenter
            name: "seconds"
            compact: root.isCompact
            inverted: root.isInverted
            pair: root.parts.seconds
            caption: AppLocalizations.current.pick("Seconds", "Секунды")
        }
    }
}

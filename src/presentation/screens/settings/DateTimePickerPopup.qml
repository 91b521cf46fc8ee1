import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The developer menu's date or time picker (routeArguments.mode "date" or "time"), starting at
// now. "OK" closes with {year, month, day} or {hour, minute}; dismissing closes with nothing.
// Dates run from 1 January 2000 to 1 January 2100.
CustomPopup {
    id: popup
    objectName: "dateTimePickerPopup"

    property var routeArguments
    readonly property bool isDate: !(routeArguments && routeArguments.mode === "time")
    readonly property var now: new Date()

    implicitWidth: 360
    title: isDate ? "Дата" : "Время"
    showCloseButton: true

    // The wheels start at now once they hold their models. The mode arrives with the route's
    // arguments after the popup is built, and a wheel given a new model goes back to 0. A new
    // index alone makes a wheel glide there from 0, and the popup opens showing 0: each wheel
    // is put at its entry at once.
    function startAtNow() {
        place(first, isDate ? now.getDate() - 1 : now.getHours())
        place(second, isDate ? now.getMonth() : now.getMinutes())
        place(third, Math.max(0, Math.min(100, now.getFullYear() - 2000)))
    }
    function place(wheel, index) {
        wheel.currentIndex = index
        wheel.positionViewAtIndex(index, Tumbler.Center)
    }
    onIsDateChanged: startLater.restart()
    Component.onCompleted: startLater.restart()

    // Once after this turn of the event loop, however often it is asked for meanwhile.
    Timer {
        id: startLater
        interval: 0
        onTriggered: popup.startAtNow()
    }

    function daysIn(year, month) {
        return new Date(year, month, 0).getDate()
    }

    function result() {
        if (!isDate)
            return { "hour": first.currentIndex, "minute": second.currentIndex }
        const year = 2000 + third.currentIndex
        const month = second.currentIndex + 1
        // The last selectable day is 1 January 2100.
        const day = year === 2100 ? 1 : Math.min(first.currentIndex + 1, daysIn(year, month))
        return { "year": year, "month": year === 2100 ? 1 : month, "day": day }
    }

    component Wheel: Tumbler {
        width: 72
        height: 150
        visibleItemCount: 3
        delegate: Component {
            TextApp {
                required property var modelData
                required property int index
                text: modelData < 10 ? "0" + modelData : String(modelData)
                style: TextNumberStyle.Title
                textAlign: Text.AlignHCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
            }
        }
    }

    Row {
        spacing: 16
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined

        Wheel {
            id: first
            objectName: popup.isDate ? "pickerDay" : "pickerHour"
            model: popup.isDate ? Array.from({length: 31}, (_, i) => i + 1)
                                : Array.from({length: 24}, (_, i) => i)
        }
        Wheel {
            id: second
            objectName: popup.isDate ? "pickerMonth" : "pickerMinute"
            model: popup.isDate ? Array.from({length: 12}, (_, i) => i + 1)
                                : Array.from({length: 60}, (_, i) => i)
        }
        Wheel {
            id: third
            objectName: "pickerYear"
            visible: popup.isDate
            width: 96
            model: Array.from({length: 101}, (_, i) => 2000 + i)
        }
    }

    ButtonMain {
        objectName: "pickerOk"
        width: parent.width
        isExpanded: true
        text: "OK"
        pressedAction: () => popup.closeRequested(popup.result())
    }
}

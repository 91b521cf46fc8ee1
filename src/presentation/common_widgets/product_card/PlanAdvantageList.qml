pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The advantages of a plan kind in a framed list of five rows, for offer popups.
//   type   PlanCallbackType value (the device row depends on it)
// It never scrolls by itself; give it a width.
Rectangle {
    id: root
    objectName: "planAdvantageList"

    property var type: undefined

    readonly property var rows: PlanCardRules.advantagesOf(type,
                                                           AppLocalizations.current.isRussian)

    implicitWidth: 320
    implicitHeight: list.implicitHeight + 2
    radius: 8
    color: AppTheme.theme.primaryColor
    border.width: 1
    border.color: AppTheme.theme.hintColor

    Column {
        id: list
        x: 1
        y: 1
        width: parent.width - 2

        Repeater {
            model: root.rows

            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: list.width

                Rectangle {
                    objectName: "planAdvantageDivider"
                    visible: entry.index > 0
                    width: parent.width
                    height: 1
                    color: AppTheme.theme.focusColor
                }

                Item {
                    objectName: "planAdvantage"
                    width: parent.width
                    height: Math.max(icon.height, text.implicitHeight) + 16

                    SvgIconApp {
                        id: icon
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        path: entry.modelData.icon
                        size: 40
                    }
                    TextApp {
                        id: text
                        objectName: "planAdvantageText"
                        x: icon.x + icon.width + 16
                        width: parent.width - x - 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData.text
                        style: TextNumberStyle.Title
                    }
                }
            }
        }
    }
}

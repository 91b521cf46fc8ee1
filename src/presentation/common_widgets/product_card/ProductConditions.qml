pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// A product's conditions (ProductConditionModel: text, shortValue, iconPath).
//   conditions  the list
//   compact     one 24 px row of icon and short value pairs; otherwise one line per condition
//               with its full text
// Icons and texts take a fixed grey in the dark theme and near-black in the light one.
Item {
    id: root
    objectName: "productConditions"

    property var conditions: []
    property bool compact: false

    readonly property color tint: AppTheme.isDark ? AppTheme.secondaryGrey : "#1E2025"

    implicitWidth: compact ? compactRow.implicitWidth : fullColumn.implicitWidth
    implicitHeight: compact ? 24 : fullColumn.implicitHeight

    Row {
        id: compactRow
        objectName: "productConditionsCompact"
        visible: root.compact
        height: 24
        spacing: 8

        Repeater {
            model: root.compact ? root.conditions : []

            delegate: Row {
                id: pair
                required property var modelData
                objectName: "productCondition"
                height: 24
                spacing: 4

                SvgIconApp {
                    anchors.verticalCenter: parent.verticalCenter
                    path: pair.modelData.iconPath
                    color: root.tint
                }
                TextApp {
                    objectName: "productConditionText"
                    visible: pair.modelData.shortValue !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: pair.modelData.shortValue
                    style: TextNumberStyle.Body
                    color: root.tint
                }
            }
        }
    }

    Column {
        id: fullColumn
        objectName: "productConditionsFull"
        visible: !root.compact
        width: root.width
        spacing: 8

        Repeater {
            model: root.compact ? [] : root.conditions

            delegate: Row {
                id: line
                required property var modelData
                objectName: "productCondition"
                width: fullColumn.width
                spacing: 8

                SvgIconApp {
                    id: lineIcon
                    anchors.verticalCenter: parent.verticalCenter
                    path: line.modelData.iconPath
                    color: root.tint
                }
                TextApp {
                    objectName: "productConditionText"
                    anchors.verticalCenter: parent.verticalCenter
                    // The rest of the line, wrapping when the text is longer.
                    width: Math.max(0, line.width - lineIcon.width - line.spacing)
                    text: line.modelData.text
                    style: TextNumberStyle.Body
                    color: root.tint
                }
            }
        }
    }
}

import QtQuick
import VoveZaz

// The plan-kind label: the kind's name upper-cased, with its icon before it when asked.
//   type          PlanCallbackType value (undefined: no kind, empty name)
//   textStyle     TextNumberStyle.* (undefined: Button)
//   useHintColor  the regular text colour; false: the style's primary-text colour
//   color         text colour over the scheme (undefined: not given)
//   showIcon      the kind's icon (legend and premium have one) 12 px before the name
//   showFreePlan  names the plan "free" while the account is on the free plan
// As narrow as its content.
Row {
    id: root
    objectName: "planName"

    property var type: undefined
    property var textStyle: undefined
    property bool useHintColor: false
    property var color: undefined
    property bool showIcon: false
    property bool showFreePlan: false

    readonly property string key: PlanNameTable.keyOf(type, showFreePlan,
                                                      SubscriptionInfoCubit.state.isFreePlan)
    readonly property string name: PlanNameTable.nameOf(key, AppLocalizations.current.isRussian)
    readonly property string iconPath: PlanNameTable.iconOf(key)

    spacing: 12

    SvgIconApp {
        objectName: "planNameIcon"
        visible: root.showIcon && root.iconPath !== ""
        anchors.verticalCenter: parent.verticalCenter
        path: root.iconPath
        isPrimary: !root.useHintColor
    }

    TextApp {
        objectName: "planNameText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.name.toUpperCase()
        style: root.textStyle === undefined || root.textStyle === null ? TextNumberStyle.Button
                                                                       : root.textStyle
        isPrimary: !root.useHintColor
        color: root.color
    }
}

import QtQuick
import VoveZaz

// A plan kind's name, upper-cased, with the kind's icon before it (12 apart). The row is as
// narrow as its content.
//   type          the plan's kind (PlanCallbackType value; undefined: no name)
//   textStyle     TextNumberStyle.* (default Button)
//   useHintColor  the regular text colour; otherwise the primary variant of the style
//   color         text colour over the scheme (undefined: not given)
//   showIcon      the kind's icon (legend and premium have one)
//   showFreePlan  names the plan "free" while the account is on the free plan
Row {
    id: root
    objectName: "subscriptionPlanTitle"

    property var type
    property int textStyle: TextNumberStyle.Button
    property bool useHintColor: false
    property var color: undefined
    property bool showIcon: false
    property bool showFreePlan: false

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    readonly property bool _namesFree: showFreePlan && SubscriptionInfoCubit.state.isFreePlan
    readonly property string iconPath: _namesFree ? "" : SubscriptionPopupTexts.kindIcon(type)
    readonly property string name: (_namesFree
                                    ? (_isRussian ? "Бесплатная" : "Free")
                                    : SubscriptionPopupTexts.kindName(type, _isRussian)).toUpperCase()

    spacing: 12

    SvgIconApp {
        objectName: "subscriptionPlanTitleIcon"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showIcon && root.iconPath !== ""
        path: root.iconPath
        isPrimary: !root.useHintColor
    }

    TextApp {
        objectName: "subscriptionPlanTitleText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        style: root.textStyle
        isPrimary: !root.useHintColor
        color: root.color
    }
}

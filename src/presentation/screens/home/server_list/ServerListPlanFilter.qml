pragma ComponentBehavior: Bound

import QtQuick
import VoveZaz

// The plan filter: every plan, premium servers, legend servers; the chosen one is filled.
Row {
    id: root
    objectName: "serverListPlanFilter"

    readonly property int selected: ServerCubit.state.selectedPlanType
    // {kind handed to the filter, label, icon}, in the buttons' order.
    readonly property var items: [
        { "name": "all", "kind": ModelEnums.PlanCallbackType.simple,
          "text": AppLocalizations.current.pick("All", "Все"), "icon": "" },
        { "name": "premium", "kind": ModelEnums.PlanCallbackType.premium,
          "text": "", "icon": "assets/icons/premium.svg" },
        { "name": "legend", "kind": ModelEnums.PlanCallbackType.legend,
          "text": "", "icon": "assets/icons/crown.svg" }
    ]

    spacing: 8

    // The text button stands taller than the icon buttons: all take the tallest height.
    property real buttonHeight: 0

    Repeater {
        model: root.items

        ButtonMain {
            required property var modelData
            objectName: "planFilter_" + modelData.name
            width: (root.width - root.spacing * 2) / 3
            height: Math.max(implicitHeight, root.buttonHeight)
            onImplicitHeightChanged: root.buttonHeight = Math.max(root.buttonHeight,
                                                                  implicitHeight)
            Component.onCompleted: root.buttonHeight = Math.max(root.buttonHeight,
                                                                implicitHeight)
            isExpanded: true
            styleType: root.selected === modelData.kind ? ButtonStyleType.Color
                                                        : ButtonStyleType.Transparent
            textStyle: TextNumberStyle.Title
            keepCase: true
            text: modelData.text
            leadingIconPath: modelData.icon
            iconSize: 24
            radius: 8
            verticalPadding: 16
            pressedAction: () => ServerCubit.selectPlanType(modelData.kind)
        }
    }
}

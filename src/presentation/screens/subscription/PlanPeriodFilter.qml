pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// One button per plan period, named after the period's first plan; the chosen period's button
// is filled. A press chooses the period and its second dearest plan.
Item {
    id: root
    objectName: "planPeriodFilter"

    readonly property var buttons: SubscriptionScreenRules.periodButtons(
                                       PurchaseCubit.state, LanguageCubit.state.languageCode)
    readonly property var selected: PurchaseCubit.state.selectedPeriodFilter

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(row.implicitHeight, 48)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12

        Repeater {
            model: root.buttons

            ButtonMain {
                required property var modelData
                objectName: "periodButton_" + modelData.period
                width: 128
                radius: 8
                text: modelData.label
                styleType: root.selected === modelData.period ? ButtonStyleType.Color
                                                              : ButtonStyleType.Transparent
                pressedAction: () => PurchaseCubit.setPlanCategory(modelData.period)
            }
        }
    }
}

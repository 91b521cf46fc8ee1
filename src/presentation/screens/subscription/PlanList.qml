pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The plans of the chosen period side by side, equally wide and top-aligned; a ring while there
// are none. The chosen plan's card carries the outline and the buy button.
Item {
    id: root
    objectName: "planList"

    readonly property var plans: SubscriptionScreenRules.plansOfSelectedPeriod(PurchaseCubit.state)
    readonly property real cardWidth: plans.length > 0
                                      ? (width - 16 * (plans.length - 1)) / plans.length : 0

    implicitHeight: plans.length === 0 ? loader.implicitHeight + 64 : cards.implicitHeight

    CircularProgressLoader {
        id: loader
        objectName: "planListLoader"
        visible: root.plans.length === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 32
    }

    Row {
        id: cards
        visible: root.plans.length > 0
        spacing: 16

        Repeater {
            model: root.plans

            PlanCard {
                required property var modelData
                width: root.cardWidth
                plan: modelData
                isInfoView: false
                showButton: false
                isHighlighted: false
            }
        }
    }
}

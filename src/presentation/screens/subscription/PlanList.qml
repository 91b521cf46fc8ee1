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

    // As tall as the row is with any one card chosen (the chosen card lists its conditions in
    // full and carries the buy button): choosing another card then moves nothing on the page,
    // which centres this list.
    readonly property real _tallestChosen: {
        let tallest = 0
        for (let i = 0; i < probes.count; ++i) {
            const probe = probes.itemAt(i)
            if (probe)
                tallest = Math.max(tallest, probe.implicitHeight)
        }
        return tallest
    }

    implicitHeight: plans.length === 0 ? loader.implicitHeight + 64
                                       : Math.max(cards.implicitHeight, _tallestChosen)

    CircularProgressLoader {
        id: loader
        objectName: "planListLoader"
        visible: root.plans.length === 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: 32
    }

    // Each plan's card as it is when chosen, hidden: measured only (a layout sizes the parts a
    // hidden item holds).
    Repeater {
        id: probes
        model: root.plans

        PlanCard {
            required property var modelData
            objectName: "planCardProbe"
            visible: false
            width: root.cardWidth
            plan: modelData
            isInfoView: false
            showButton: false
            isHighlighted: true
        }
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

import QtQuick
import VoveZaz
import VoveZazShots

// Plan cards as the plan list shows them to an account on the free plan: not chosen (compact
// conditions, no button) for every kind, with and without a discount, and one offered card
// ("Select").
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        id: holders
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: true
        })
        purchase: ({ plans: samples.plans })
    }

    Grid {
        columns: 3
        columnSpacing: 24
        rowSpacing: 12

        Cell {
            caption: "list: legend (best choice)"
            PlanCard { width: 240; plan: holders.plan(samples.legend) }
        }
        Cell {
            caption: "list: premium, -12% (popular)"
            PlanCard { width: 240; plan: holders.plan(samples.premium) }
        }
        Cell {
            caption: "list: simple, -20%"
            PlanCard { width: 240; plan: holders.plan(samples.simple) }
        }
        Cell {
            caption: "list: demo, 3 days"
            PlanCard { width: 240; plan: holders.plan(samples.demo) }
        }
        Cell {
            caption: "list: premium month"
            PlanCard { width: 240; plan: holders.plan(samples.premiumMonth) }
        }
        Cell {
            caption: "offered (highlighted): premium, free account"
            PlanCard { width: 240; plan: holders.plan(samples.premium); isHighlighted: true }
        }
    }
}

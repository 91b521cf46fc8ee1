import QtQuick
import VoveZaz
import VoveZazShots

// Offered plan cards (red outline, full conditions, buy button) for an account on the yearly
// premium plan that renews: the chosen legend plan to upgrade to, the current plan to renew
// and a lower plan to downgrade to.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        id: holders
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: false,
            isRecurring: true, daysRemaining: 200, expirationDate: samples.dateInDays(200),
            plan: samples.premium
        })
        purchase: ({ plans: samples.plans, selectedPlan: samples.legend.callback })
    }

    Grid {
        columns: 3
        columnSpacing: 24
        rowSpacing: 12

        Cell {
            caption: "offered (chosen): legend, upgrade"
            PlanCard { width: 240; plan: holders.plan(samples.legend) }
        }
        Cell {
            caption: "offered: premium -12%, current, renew"
            PlanCard { width: 240; plan: holders.plan(samples.premium); isHighlighted: true }
        }
        Cell {
            caption: "offered: simple -20%, downgrade"
            PlanCard { width: 240; plan: holders.plan(samples.simple); isHighlighted: true }
        }
    }
}

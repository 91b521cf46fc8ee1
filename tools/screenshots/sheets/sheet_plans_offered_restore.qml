import QtQuick
import VoveZaz
import VoveZazShots

// Offered plan cards for an account on the yearly premium plan that does not renew: its own
// plan offers the restore; the trial and the shorter premium plan are downgrades.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        id: holders
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: false,
            isRecurring: false, daysRemaining: 200, expirationDate: samples.dateInDays(200),
            plan: samples.premium
        })
        purchase: ({ plans: samples.plans })
    }

    Row {
        spacing: 24

        Cell {
            caption: "offered: premium -12%, current, restore"
            PlanCard { width: 240; plan: holders.plan(samples.premium); isHighlighted: true }
        }
        Cell {
            caption: "offered: demo, downgrade"
            PlanCard { width: 240; plan: holders.plan(samples.demo); isHighlighted: true }
        }
        Cell {
            caption: "offered: premium month, downgrade"
            PlanCard { width: 240; plan: holders.plan(samples.premiumMonth); isHighlighted: true }
        }
    }
}

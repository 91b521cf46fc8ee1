import QtQuick
import VoveZaz
import VoveZazShots

// Plan cards that inform (the management screen, popups): the label is the name of the
// period's dearest plan and the price stands beside the texts. The account's yearly premium
// plan does not renew, so its card offers the restore.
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

    Grid {
        columns: 2
        columnSpacing: 24
        rowSpacing: 12

        Cell {
            caption: "info: current premium -12%, button + note (restore)"
            PlanCard {
                width: 360
                plan: holders.plan(samples.premium)
                isInfoView: true
                showButton: true
                // Qt 6.4: a Loader cannot create a bound component, so this one reaches the
                // file's ids through its context.
                // qmllint disable unqualified
                note: Component {
                    TextApp {
                        style: TextNumberStyle.Body
                        text: AppLocalizations.current.pick("Expires ", "Истекает ")
                              + samples.dateInDays(200)
                    }
                }
                // qmllint enable unqualified
            }
        }
        Cell {
            caption: "info: legend, highlighted (shadow, no button)"
            PlanCard {
                width: 360
                plan: holders.plan(samples.legend)
                isInfoView: true
                isHighlighted: true
            }
        }
        Cell {
            caption: "info: simple -20%"
            PlanCard { width: 360; plan: holders.plan(samples.simple); isInfoView: true }
        }
        Cell {
            caption: "info: demo + button (downgrade)"
            PlanCard {
                width: 360
                plan: holders.plan(samples.demo)
                isInfoView: true
                showButton: true
            }
        }
    }
}

import QtQuick
import VoveZaz

// The advantages of a plan kind as the offer popups list them; only the device line differs
// between kinds.
SheetPage {
    id: sheet

    Grid {
        columns: 2
        columnSpacing: 24
        rowSpacing: 10

        Cell {
            caption: "PlanAdvantageList: premium"
            PlanAdvantageList { width: 372; type: "premium" }
        }
        Cell {
            caption: "PlanAdvantageList: legend"
            PlanAdvantageList { width: 372; type: "legend" }
        }
        Cell {
            caption: "PlanAdvantageList: simple"
            PlanAdvantageList { width: 372; type: "simple" }
        }
    }
}

import QtQuick
import VoveZaz
import VoveZazShots

// The one plan-name table (every kind, and "free" for an account on the free plan) in the
// styles and colours its users ask for.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: true,
            plan: samples.simple
        })
    }

    // Kinds by their names, as the plan-name table also takes them.
    readonly property var kinds: ["legend", "premium", "simple", "demo"]

    Column {
        spacing: 10

        Row {
            spacing: 24

            Cell {
                caption: "PlanName: hint colour, icon (button style)"
                Column {
                    spacing: 4
                    Repeater {
                        model: sheet.kinds
                        PlanName { required property var modelData; type: modelData; useHintColor: true; showIcon: true }
                    }
                    PlanName { showFreePlan: true; useHintColor: true; showIcon: true }
                }
            }
            Cell {
                caption: "PlanName: primary colour, icon"
                OnHint {
                    Column {
                        spacing: 4
                        Repeater {
                            model: sheet.kinds
                            PlanName { required property var modelData; type: modelData; showIcon: true }
                        }
                        PlanName { showFreePlan: true; showIcon: true }
                    }
                }
            }
            Cell {
                caption: "PlanName: title / h3, no icon"
                Column {
                    spacing: 4
                    Repeater {
                        model: sheet.kinds
                        PlanName {
                            required property var modelData
                            type: modelData
                            textStyle: TextNumberStyle.Title
                            useHintColor: true
                        }
                    }
                    PlanName {
                        showFreePlan: true
                        textStyle: TextNumberStyle.H3
                        useHintColor: true
                        showIcon: true
                    }
                }
            }
            Cell {
                caption: "PlanName: red, h3, icon"
                Column {
                    spacing: 4
                    Repeater {
                        model: sheet.kinds
                        PlanName {
                            required property var modelData
                            type: modelData
                            textStyle: TextNumberStyle.H3
                            color: AppTheme.accentRed
                            useHintColor: true
                            showIcon: true
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import VoveZaz
import VoveZazShots

// The account card of a device without an account, on its trial: "1/1" devices that cannot be
// opened and the way to sign in; at the card's width and narrower.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        subscription: ({
            isRegisteredUser: false, isStatusActive: true, isDemo: true, isFreePlan: false,
            daysRemaining: 3, expirationDate: samples.dateInDays(3), plan: samples.demo
        })
        deviceId: samples.deviceId
        devices: samples.devices.slice(0, 1)
    }

    Row {
        spacing: 24

        Cell {
            caption: "AccountCard: guest on the trial"
            AccountCard { width: 360 }
        }
        Cell {
            caption: "AccountCard: 300 px"
            AccountCard { width: 300 }
        }
    }
}

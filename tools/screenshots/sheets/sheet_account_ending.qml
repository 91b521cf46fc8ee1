import QtQuick
import VoveZaz
import VoveZazShots

// The account card of a registered user whose paid plan does not renew: it expires in two
// days; collapsed and with the device list open.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: false,
            isRecurring: false, daysRemaining: 2, expirationDate: samples.dateInDays(2),
            emailAddress: "konstantin.konstantinopolsky.long.address@vovezaz.test",
            plan: samples.legend
        })
        deviceId: samples.deviceId
        devices: samples.devices.slice(0, 2)
    }

    Row {
        spacing: 24

        Cell {
            caption: "AccountCard: paid, ends (no renewal)"
            AccountCard { width: 360 }
        }
        Cell {
            caption: "AccountCard: DevicesInfo expanded"
            AccountCard {
                id: expanded
                width: 360
            }
        }
    }

    function findItem(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    Component.onCompleted: findItem(expanded, "devicesInfo").expanded = true
}

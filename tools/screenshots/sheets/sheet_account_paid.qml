import QtQuick
import VoveZaz
import VoveZazShots

// The account card of a registered user on a paid plan that renews, with a white-list
// allowance: collapsed, and with the device list open (this device is "Current", a long name
// ends with an ellipsis).
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: false,
            isRecurring: true, daysRemaining: 200, expirationDate: samples.dateInDays(200),
            emailAddress: "anna.petrova@vovezaz.test", plan: samples.premium,
            whiteListTrafficInfo: { trafficLimit: "50", usedTraffic: "37.5",
                                    availableFraction: 0.75, isLimited: true }
        })
        deviceId: samples.deviceId
        devices: samples.devices.slice(0, 3)
    }

    Row {
        spacing: 24

        Cell {
            caption: "AccountCard: paid, renews, white-list traffic"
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

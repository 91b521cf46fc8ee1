import QtQuick
import VoveZaz
import VoveZazShots

// The account card of a registered user on the free plan with limited traffic and a
// white-list allowance, collapsed and opened.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        subscription: ({
            isRegisteredUser: true, isStatusActive: true, isDemo: false, isFreePlan: true,
            emailAddress: "free@vovezaz.test", plan: samples.simple,
            trafficInfo: { trafficLimit: "10", usedTraffic: "7.5", availableFraction: 0.75,
                           isLimited: true, resetTime: samples.dateInDays(16) },
            whiteListTrafficInfo: { trafficLimit: "5", usedTraffic: "0.4",
                                    availableFraction: 0.08, isLimited: true }
        })
        deviceId: samples.deviceId
        devices: samples.devices.slice(0, 1)
    }

    Row {
        spacing: 24

        Cell {
            caption: "AccountCard: free plan, limited traffic"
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

import QtQuick
import VoveZaz

// A product card's buy button.
//   product               SubscriptionPlanModel or WhitelistPackageModel being offered
//   buttonText            label, shown upper-cased
//   buttonPressedAction   explicit action; the ring spins until what it returns (a task or a
//                         promise) has settled. Null: the purchase road with `product`
//   buttonStyle           ButtonStyleType.* (undefined: Accent)
ButtonMain {
    id: root
    objectName: "productButtonBuy"

    property var product
    property string buttonText
    property var buttonPressedAction: null
    property var buttonStyle: undefined
    // Set while an explicit action runs.
    property bool busy: false
    // Read by answers that arrive after the button has gone.
    readonly property var guard: ({ shown: true })

    text: buttonText
    keepCase: false
    styleType: buttonStyle === undefined || buttonStyle === null ? ButtonStyleType.Accent
                                                                 : buttonStyle
    textStyle: TextNumberStyle.H3
    horizontalPadding: 8
    isLoading: busy
    pressedAction: () => root.press()

    Component.onDestruction: guard.shown = false

    function press() {
        if (typeof buttonPressedAction === "function") {
            const guard = root.guard
            busy = true
            const pending = buttonPressedAction()
            const done = function() {
                if (guard.shown)
                    root.busy = false
            }
            // A promise settles either way; a started operation (QmlTask) has one callback.
            if (pending && typeof pending.catch === "function")
                pending.then(done, done)
            else if (pending && typeof pending.then === "function")
                pending.then(done)
            else
                done()
            return
        }
        PurchaseFlow.startBuy(product, root)
    }
}

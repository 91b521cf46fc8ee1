import QtQuick
import VoveZaz

// Asks for consent to the public offer before the first payment. "I agree" records it and goes
// on to the payment-method choice; a refused recording keeps the popup as it is. Declining is
// closing it.
CustomPopup {
    id: root
    objectName: "tosPopup"

    property var routeArguments
    property bool busy: false
    // Read by answers that arrive after the popup has gone.
    readonly property var guard: ({ shown: true })

    shownAsDialog: true
    title: AppLocalizations.current.pick("Public offer", "Публичная оферта")
    crossAxisAlignment: Qt.AlignLeft

    Component.onDestruction: guard.shown = false

    function openTerms() {
        Platform.startOpenLink(PurchaseFlow.terms())
    }

    function agree() {
        const guard = root.guard
        const road = PurchaseFlow
        root.busy = true
        SubscriptionInfoCubit.startAcceptTos().then(function(accepted) {
            if (!guard.shown)
                return
            root.busy = false
            if (accepted !== true)
                return
            root.closeRequested(true)
            road.openPaymentMethods()
        })
    }

    // One rich text, so both parts stand on one baseline and wrap as one line of words; only
    // the underlined words open the terms.
    TextApp {
        id: consent
        objectName: "tosText"
        width: parent.width
        text: AppLocalizations.current.pick("Terms of the ", "Условия ")
              + "<a href=\"" + PurchaseFlow.terms() + "\"><u>"
              + AppLocalizations.current.pick("public offer", "публичной оферты") + "</u></a>"
        isHtml: true
        style: TextNumberStyle.Title
        activeFocusOnTab: true
        Keys.onSpacePressed: root.openTerms()
        Keys.onReturnPressed: root.openTerms()
        Keys.onEnterPressed: root.openTerms()

        MouseArea {
            objectName: "tosLinkArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: containsMouse && consent.linkAt(mouseX, mouseY) !== ""
                         ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: (mouse) => {
                if (consent.linkAt(mouse.x, mouse.y) !== "")
                    root.openTerms()
            }
        }
    }

    ButtonMain {
        objectName: "tosAgreeButton"
        width: parent.width
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("I agree", "Я согласен")
        isLoading: root.busy
        pressedAction: () => root.agree()
    }
}

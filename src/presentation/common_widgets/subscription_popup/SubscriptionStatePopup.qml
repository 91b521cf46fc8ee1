import QtQuick
import VoveZaz

// The frame of the popups that tell the account's subscription state: a dialog whose texts
// (the children) stand above the account's plan, as an informing card, and the stacked buttons.
//   showsPlan   the plan card under the texts (only while the account has a plan)
//   buttons     the ButtonPair at the bottom: its texts, object names and clicked handlers
//               (`buttons.onPrimaryClicked: ...`)
// Closing goes through closeRequested, so its host pops the dialog or puts a pane's default back.
CustomPopup {
    id: frame

    property var routeArguments
    property bool showsPlan: false
    property alias buttons: buttonPair
    default property alias texts: textColumn.data

    readonly property var plan: SubscriptionInfoCubit.state.plan
    readonly property bool hasPlan: plan !== undefined && plan !== null

    shownAsDialog: true
    showCloseButton: false
    isScrollable: false
    closeRoute: () => frame.closeRequested(undefined)

    // Without a shown text it has no height, and the popup's column leaves it out.
    Column {
        id: textColumn
        width: parent.width
        spacing: frame.spacing
    }

    PlanCard {
        visible: frame.showsPlan && frame.hasPlan
        width: parent.width
        plan: frame.plan
        isInfoView: true
        showButton: false
        isHighlighted: false
    }

    ButtonPair {
        id: buttonPair
        width: parent.width
        vertical: true
    }
}

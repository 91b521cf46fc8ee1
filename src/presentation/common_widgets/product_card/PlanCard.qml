import QtQuick
import VoveZaz

// One tariff plan as a product card. Label, button text, style and action follow the account
// and the purchase selection (PlanCardRules):
//   plan           SubscriptionPlanModel
//   isInfoView     informs instead of offering a choice (top label: the period's name)
//   showButton     the buy button although the card is not the offered choice
//   isHighlighted  shown as selected even when it is not the chosen plan
//   note           Component under the content (null: none)
//   pressedAction  replaces the button action the card would choose (null: none given)
// A tap on the card makes its plan (and period) the chosen one.
ProductCard {
    id: card
    objectName: "planCard"

    property var plan
    property bool isHighlighted: false
    property var pressedAction: null

    readonly property var look: PlanCardRules.lookOf(plan, SubscriptionInfoCubit.state,
                                                     PurchaseCubit.state, isInfoView,
                                                     typeof pressedAction === "function",
                                                     LanguageCubit.state.languageCode,
                                                     AppLocalizations.current.isRussian)

    product: plan
    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    title: Component {
        PlanName {
            type: card.plan ? card.plan.type : undefined
            useHintColor: true
            showIcon: true
            showFreePlan: false
        }
    }
    // qmllint enable unqualified
    conditions: look.conditions || []
    price: look.shownPrice || 0
    topLabel: look.topLabel
    priceSuffix: look.priceSuffix
    discountAmount: plan ? plan.discountAmount : undefined
    isSelected: look.isChosen === true || isHighlighted
    tapAction: () => {
        if (card.plan)
            PurchaseCubit.selectPlan(card.plan)
    }
    buttonText: look.buttonText || ""
    buttonStyle: look.outlined ? ButtonStyleType.Outlined : undefined
    buttonPressedAction: {
        switch (look.action) {
        case "given":
            return card.pressedAction
        case "restore":
            return () => PurchaseFlow.startRestore()
        case "changePlan":
            return () => PurchaseFlow.startChangePlan(card.plan, card)
        default:
            return null
        }
    }
}

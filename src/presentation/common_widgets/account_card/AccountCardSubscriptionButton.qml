import QtQuick
import VoveZaz

// The way to the subscription pages: "Subscribe" for a trial, "Unlimited subscription" for the
// free plan (both red), "Subscription" on the page colours for a paid plan.
ButtonMain {
    id: root
    objectName: "accountCardSubscriptionButton"

    readonly property var look: AccountCardTexts.subscriptionButtonOf(
                                    SubscriptionInfoCubit.state,
                                    AppLocalizations.current.localeName)

    styleType: look.style
    text: look.text
    textStyle: TextNumberStyle.H3
    hasShadow: true
    customBackgroundColor: AppTheme.theme.primaryColor
    customTextColor: AppTheme.theme.hintColor
    customBorderColor: AppTheme.theme.hintColor
    pressedAction: () => Platform.goToSubscription(false)
}

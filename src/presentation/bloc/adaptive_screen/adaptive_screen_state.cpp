/*
 * Turns the optional panes into values that QML can read and builds changed copies of the state. A
 * pane without content reads as an invalid QVariant, which QML sees as undefined.
 */
#include "presentation/bloc/adaptive_screen/adaptive_screen_state.h"

namespace {

QVariant paneValue(const std::optional<PaneView>& pane) {
    return pane ? QVariant::fromValue(*pane) : QVariant();
}

}  // namespace

QVariant AdaptiveScreenState::homeScreenWidgetValue() const {
    return paneValue(homeScreenWidget);
}

QVariant AdaptiveScreenState::settingsScreenWidgetValue() const {
    return paneValue(settingsScreenWidget);
}

QVariant AdaptiveScreenState::subscriptionScreenWidgetValue() const {
    return paneValue(subscriptionScreenWidget);
}

// An empty optional in the changes means "keep", so a filled pane can be replaced here but not
// emptied again.
AdaptiveScreenState AdaptiveScreenState::copyWith(const AdaptiveScreenStateChanges& changes) const {
    AdaptiveScreenState next = *this;
    if (changes.homeScreenWidget) next.homeScreenWidget = changes.homeScreenWidget;
    if (changes.settingsScreenWidget) next.settingsScreenWidget = changes.settingsScreenWidget;
    if (changes.subscriptionScreenWidget)
        next.subscriptionScreenWidget = changes.subscriptionScreenWidget;
    return next;
}

#include "moc_adaptive_screen_state.cpp"

/*
 * Replaces the content of one side pane at a time by emitting a copy of the state in which the
 * other two panes keep theirs. The set methods take a view name with its arguments, except the
 * home one, whose view is fixed; the reset methods put the default views back with empty
 * arguments.
 */
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

#include "core/utils/logger/app_logger.h"
#include "presentation/router/popup_names.h"

AdaptiveScreenCubit::AdaptiveScreenCubit(AppLogger& logger, QObject* parent)
    : Cubit(QStringLiteral("AdaptiveScreenCubit"), AdaptiveScreenState{}, parent),
      m_logger(logger) {}

void AdaptiveScreenCubit::setHomeWidget() {
    emit(state().copyWith(
        {.homeScreenWidget = PaneView{PopupNames::kWhiteListTrafficLimitReachedPopup, {}}}));
}

void AdaptiveScreenCubit::setSettingsWidget(QString view, QVariantMap arguments) {
    emit(state().copyWith(
        {.settingsScreenWidget = PaneView{std::move(view), std::move(arguments)}}));
}

void AdaptiveScreenCubit::setSubscriptionWidget(QString view, QVariantMap arguments) {
    emit(state().copyWith(
        {.subscriptionScreenWidget = PaneView{std::move(view), std::move(arguments)}}));
}

void AdaptiveScreenCubit::resetHomeWidget() {
    emit(state().copyWith({.homeScreenWidget = PaneView{kServerListContainer, {}}}));
}

void AdaptiveScreenCubit::resetSettingsWidget() {
    emit(state().copyWith({.settingsScreenWidget = PaneView{kDesktopAdditionalWidget, {}}}));
}

void AdaptiveScreenCubit::resetSubscriptionWidget() {
    emit(state().copyWith({.subscriptionScreenWidget = PaneView{kAboutUsBlock, {}}}));
}

// Goes through three separate emits rather than one, so between them the state holds a mix of
// default and former panes.
void AdaptiveScreenCubit::resetAllScreensWidgets() {
    resetHomeWidget();
    resetSettingsWidget();
    resetSubscriptionWidget();
}

#include "moc_adaptive_screen_cubit.cpp"

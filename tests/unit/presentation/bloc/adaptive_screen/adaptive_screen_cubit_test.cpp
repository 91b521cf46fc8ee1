/*
 * Drives a cubit that holds one pane descriptor, a view name with arguments, for each of three
 * screens. The tests change panes through the setters or put them back through a reset, then
 * compare the state with expected descriptors. The panes start empty, so the default views can
 * only be expected once resetAllScreensWidgets has run. Each test gets its own logger and cubit
 * from the fixture, so no pane content carries over.
 */
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/utils/logger/app_logger.h"
#include "presentation/router/popup_names.h"

namespace {

// Leaving out the arguments gives an empty map, which is the form the default panes are compared
// with.
std::optional<PaneView> pane(const QString& view, const QVariantMap& arguments = {}) {
    return PaneView{view, arguments};
}

class AdaptiveScreenCubitTest : public ::testing::Test {
protected:
    // Declared before the cubit, which takes it in its constructor; members are built in this
    // order.
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    AdaptiveScreenCubit cubit{logger};
};

TEST_F(AdaptiveScreenCubitTest, PanesStartEmptyAndTheResetFillsEachWithItsDefault) {
    EXPECT_EQ(cubit.state(), AdaptiveScreenState{});
    QSignalSpy changes(&cubit, &CubitBase::stateChanged);

    cubit.resetAllScreensWidgets();

    // One reset gives three notifications, so merging them into a single one would change this
    // count.
    EXPECT_EQ(changes.size(), 3);  // home, settings, subscription
    EXPECT_EQ(cubit.state().homeScreenWidget, pane(PopupNames::kServerListContainer));
    EXPECT_EQ(cubit.state().settingsScreenWidget, pane(PopupNames::kDesktopAdditionalWidget));
    EXPECT_EQ(cubit.state().subscriptionScreenWidget, pane(PopupNames::kAboutUsBlock));
    // What a pane's Loader reads.
    const QVariant settings = cubit.state().settingsScreenWidgetValue();
    ASSERT_TRUE(settings.canConvert<PaneView>());
    EXPECT_EQ(settings.value<PaneView>().view, "DesktopAdditionalWidget");
    // An empty pane gives an invalid QVariant, not a PaneView with an empty name.
    EXPECT_FALSE(AdaptiveScreenState{}.homeScreenWidgetValue().isValid());
}

TEST_F(AdaptiveScreenCubitTest, ViewsPutDescriptorsIntoOnePaneAndANavigationTapPutsAllBack) {
    cubit.resetAllScreensWidgets();
    const QVariantMap promo{{"mode", "youUsedGiftPromocode"}, {"days", 7}};
    const struct {
        const char* name;
        std::function<void()> set;
        // The rows fill this in the order home, settings, subscription; two of the three stay at
        // their defaults.
        AdaptiveScreenState expected;
    } cases[] = {
        {"FAQ in the settings pane",
         [&] { cubit.setSettingsWidget(PopupNames::kFaqScreen); },
         {pane(PopupNames::kServerListContainer), pane(PopupNames::kFaqScreen),
          pane(PopupNames::kAboutUsBlock)}},
        {"promo result in the account pane",
         [&] { cubit.setSubscriptionWidget(PopupNames::kApplyPromocodePopup, promo); },
         {pane(PopupNames::kServerListContainer), pane(PopupNames::kDesktopAdditionalWidget),
          pane(PopupNames::kApplyPromocodePopup, promo)}},
        {"traffic-limit notice in the home pane",
         [&] { cubit.setHomeWidget(); },
         {pane(PopupNames::kWhiteListTrafficLimitReachedPopup),
          pane(PopupNames::kDesktopAdditionalWidget), pane(PopupNames::kAboutUsBlock)}},
    };
    // Taken after the reset, so it holds the three filled panes and not the empty start.
    const AdaptiveScreenState defaults = cubit.state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(cubit.state(), c.expected);
        // Checks the way back and also gives the next row its starting state.
        cubit.resetAllScreensWidgets();
        EXPECT_EQ(cubit.state(), defaults);
    }

    // All three at once, then one tap on a navigation item.
    cubit.setHomeWidget();
    cubit.setSettingsWidget(PopupNames::kFaqScreen, {{"from", "settings"}});
    cubit.setSubscriptionWidget(PopupNames::kApplyPromocodePopup, promo);
    cubit.resetAllScreensWidgets();
    EXPECT_EQ(cubit.state(), defaults);
}

TEST_F(AdaptiveScreenCubitTest, TheDiagnosticsCloseTheSettingsPaneThroughTheirPort) {
    cubit.resetAllScreensWidgets();
    cubit.setSettingsWidget("SpeedtestScreen");
    cubit.setHomeWidget();
    SettingsPanelControl& port = cubit;

    port.resetSettingsWidget();

    EXPECT_EQ(cubit.state().settingsScreenWidget, pane(PopupNames::kDesktopAdditionalWidget));
    // The other panes are left alone.
    EXPECT_EQ(cubit.state().homeScreenWidget, pane(PopupNames::kWhiteListTrafficLimitReachedPopup));
}

}  // namespace

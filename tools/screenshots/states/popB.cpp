// States of the configuration check, code-result, sign-in success and rating popups; the check
// and the code result also in the side panes they stand in.

#include <QTimer>

#include "core/config/di/service_locator.h"
#include "dev_backend.h"
#include "core/utils/services/platform_service.h"
#include "data/models/subscription_plan_model.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

using screenshots::ShotState;

// The check of 25 variants (the default one first, as the loaded settings hold it) at
// `progress` percent with 8 of them done (none while it has not got anywhere yet); staged, not
// run. Until the check has found a faster one, the default variant is in use; a finished check
// has put the fastest it found in use.
std::function<void()> configCheck(int progress, bool paused, bool error) {
    return [=] {
        SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
        SpeedtestState state = speedtest.state();
        state.testConfigList = {SpeedtestState::defaultConfig()};
        for (int i = 1; i < 25; ++i) {
            ConfigModel variant;
            variant.testName = QStringLiteral("variant-%1").arg(i);
            state.testConfigList.append(variant);
        }
        const bool finished = progress == 100;
        state.totalProgress = progress;
        state.checkedConfigNumber = finished ? 25 : progress == 0 && !error ? 0 : 8;
        state.isCheckConfigPaused = paused;
        state.isConfigCheckError = error;
        speedtest.seed(state.withBestConfig(
            finished ? state.testConfigList.at(7) : SpeedtestState::defaultConfig(), std::nullopt));
    };
}

const QVariantMap kStaged{{QStringLiteral("autoStart"), false}};

const screenshots::ShotStates configCheckStates(
    PopupNames::kConfigCheckPopup,
    {
        {QStringLiteral("idle"), kStaged, configCheck(0, false, false)},
        {QStringLiteral("running"), kStaged, configCheck(32, false, false)},
        {QStringLiteral("paused"), kStaged, configCheck(32, true, false)},
        {QStringLiteral("done"), kStaged, configCheck(100, false, false)},
        {QStringLiteral("error"), kStaged, configCheck(0, false, true)},
        {QStringLiteral("pane_running"),
         kStaged,
         configCheck(32, false, false),
         {},
         QStringLiteral("/settings")},
        {QStringLiteral("pane_done"),
         kStaged,
         configCheck(100, false, false),
         {},
         QStringLiteral("/settings")},
    });

QList<ShotState> promocodeModes() {
    QList<ShotState> states;
    for (const char* mode : {"friendUsedPromocode", "friendSubscribed", "youUsedFriendPromocode",
                             "youUsedGiftPromocode", "errorCommon", "errorAlreadyAppliedPromo",
                             "errorAlreadyAppliedRef"})
        states.append({QString::fromLatin1(mode),
                       {{QStringLiteral("mode"), QString::fromLatin1(mode)},
                        {QStringLiteral("daysPromocode"), 30}},
                       {}});
    // From a promotion link: over the whole window, as the link's handler opens it.
    for (const char* mode : {"youUsedGiftPromocode", "errorCommon"})
        states.append({QStringLiteral("full_screen_") + QString::fromLatin1(mode),
                       {{QStringLiteral("mode"), QString::fromLatin1(mode)},
                        {QStringLiteral("daysPromocode"), 30}},
                       {},
                       {},
                       {},
                       PopupOptions{.isFullScreen = true}.toVariantMap()});
    // Entered on the subscription screen, the result stands in its side pane.
    for (const char* mode : {"youUsedFriendPromocode", "errorCommon"})
        states.append({QStringLiteral("pane_") + QString::fromLatin1(mode),
                       {{QStringLiteral("mode"), QString::fromLatin1(mode)},
                        {QStringLiteral("daysPromocode"), 30}},
                       {},
                       {},
                       QStringLiteral("/subscription_desktop")});
    return states;
}

const screenshots::ShotStates promocodeStates(PopupNames::kApplyPromocodePopup, promocodeModes());

// Three of five devices on the plan.
void threeDevices() {
    SubaccountCubit& subaccounts = sl.get<SubaccountCubit>();
    SubaccountState state = subaccounts.state();
    state.deviceList.clear();
    for (int i = 0; i < 3; ++i)
        state.deviceList.append(DeviceModel{QStringLiteral("Device %1").arg(i + 1),
                                            QStringLiteral("mac-%1").arg(i + 1)});
    subaccounts.seed(state);
}

QVariantMap withPlan() {
    SubscriptionPlanModel plan;
    plan.callback = QStringLiteral("premium365days");
    plan.period = 365;
    plan.supportedDevices = 5;
    plan.price = 3990;
    plan.discountedPrice = 3990;
    return {{QStringLiteral("plan"), QVariant::fromValue(plan)}};
}

const screenshots::ShotStates authSuccessStates(
    PopupNames::kAuthSuccessPopup,
    {
        {QStringLiteral("plan"), withPlan(), threeDevices},
        {QStringLiteral("no_plan"), {}, [] {}},
        // The servers are still loading.
        {QStringLiteral("continuing"), withPlan(),
         [] {
             threeDevices();
             screenshots::backend()->setStall(QStringLiteral("/subscription/{user}"));
         },
         [](QQuickItem* shown) {
             screenshots::press(shown, QStringLiteral("imagePopupMainButton"));
         }},
    });

// The popup clears the grade when it opens; the stars are chosen just after.
const screenshots::ShotStates ratingStates(
    PopupNames::kRatingPopup,
    {
        {QStringLiteral("no_grade"), {}, [] {}},
        {QStringLiteral("four_stars"),
         {},
         [] { QTimer::singleShot(0, [] { sl.get<RatingCubit>().selectGrade(3); }); }},
    });

}  // namespace

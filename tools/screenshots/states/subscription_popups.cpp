// The offer, cancellation and subscription-state popups in the account states they tell apart,
// the steps and busy or refused buttons a press reaches, and the two offers that may stand in
// the home side pane.

#include <QJsonObject>
#include <QQuickItem>

#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "dev_backend.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

// Builds a plan whose prices depend only on whether there is a discount: zero keeps both at 4990,
// a positive value sets the discounted price to 3990. The amount itself is stored as passed, not
// worked out from the prices. The 20 used below fits them as a percentage (1000 of 4990); another
// amount would need another discounted price here.
SubscriptionPlanModel planOf(const QString& callback, qint64 period, qint64 discount) {
    SubscriptionPlanModel plan;
    plan.callback = callback;
    plan.period = period;
    plan.price = 4990;
    plan.discountedPrice = discount > 0 ? 3990 : 4990;
    plan.discountAmount = discount;
    // "legend365days" gets 10 devices, "premium365days" gets 5.
    plan.supportedDevices = callback.startsWith(QStringLiteral("legend")) ? 10 : 5;
    plan.name = {{QStringLiteral("en"), QStringLiteral("Yearly")},
                 {QStringLiteral("ru"), QStringLiteral("Годовая")}};
    return plan;
}

// The defaults describe an ordinary paid account, so a shot names only the fields in which it
// differs. Designated initializers must follow the order of declaration here, so moving a field
// can break the calls below.
struct Account {
    bool hasPlan = true;
    qint64 daysRemaining = 2;
    QString trafficLimit = QStringLiteral("15");
    QString period = QStringLiteral("month");
    // Worked out anew for each Account, so the date is counted from the moment of staging. An
    // empty optional stands for an account with no reset time.
    std::optional<QString> resetTime = screenshots::dateInDays(16);
    // The paid plan has run out: it is still named, but the account is on the free version.
    bool ended = false;
};

// A paid yearly premium plan (or none) with its traffic, and the yearly plans on offer.
void stage(const Account& account) {
    // The current state is the starting point: fields not assigned below keep their values. A
    // popup that reads a further field needs it set here, or its shot depends on what was there
    // before.
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    SubscriptionInfoState state = subscription.state();
    state.plan = account.hasPlan ? std::optional(planOf(QStringLiteral("premium365days"), 365, 20))
                                 : std::nullopt;
    // This and the next line are exact opposites. With ended = true the plan stays set while
    // active is false and free is true, which differs from hasPlan = false, where the plan itself
    // is empty.
    state.isStatusActive = account.hasPlan && !account.ended;
    state.isFreePlan = !account.hasPlan || account.ended;
    state.isDemo = false;
    state.daysRemaining = account.ended ? 0 : account.daysRemaining;
    state.expirationDateSec = screenshots::noonInDaysSec(int(account.daysRemaining));
    // A fresh model rather than an edited copy, so no limit, period or reset time from the earlier
    // state is left in it.
    TrafficInfoModel traffic;
    traffic.trafficLimit = account.trafficLimit;
    traffic.period = account.period;
    traffic.resetTime = account.resetTime;
    state.trafficInfo = traffic;
    // Handed over once, after every field is set, so the cubit is not given a half-staged account.
    subscription.seed(state);
}

// Replaces the offered plans and keeps the rest of the purchase state. The one group holds both
// 365-day plans, legend at its full 4990 ahead of premium at 3990.
void stageOffers(bool withPlans) {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    PurchaseState state = purchase.state();
    state.plans.clear();
    if (withPlans)
        state.plans = {PlanGroup{365,
                                 {planOf(QStringLiteral("legend365days"), 365, 0),
                                  planOf(QStringLiteral("premium365days"), 365, 20)}}};
    purchase.seed(state);
}

using screenshots::press;

// The backend holds the path's answer back: the pressed button stays busy.
void stall(const char* path) {
    screenshots::backend()->setStall(QString::fromLatin1(path));
}

// The backend refuses the path: the popup says the step failed.
void refuse(const char* path) {
    // Only POST is given this answer: status 500 with a small JSON body. Like the stall, it has to
    // be in place before the button is pressed.
    screenshots::backend()->setReply(
        QStringLiteral("POST"), QString::fromLatin1(path),
        devbackend::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("refused")}},
                                500));
}

// These must equal the paths the popups' requests go to. With a mismatch the stall or refusal
// never meets the request, and the shot shows some other outcome.
const char kCancelPath[] = "/payment/cancel_subscription";
const char kRestorePath[] = "/payment/renew_recurring_subscription";

// The popups pressed below share these button names, so one pair of helpers serves them all.
// Renaming the buttons in QML means changing the strings here too.
const auto pressMain = [](QQuickItem* shown) {
    press(shown, QStringLiteral("imagePopupMainButton"));
};
const auto pressSecondary = [](QQuickItem* shown) {
    press(shown, QStringLiteral("imagePopupSecondaryButton"));
};

// Pressed, and shown once the backend has answered (the button is no longer busy).
const auto pressSecondaryAndAwaitAnswer = [](QQuickItem* shown) {
    pressSecondary(shown);
    // Waits at most 200 × 25 ms = 5 s, then goes on even if the button is still busy. The flag is
    // read before the first pause, so the press must already have set it; an item without the
    // property reads as false and ends the loop at once.
    for (int i = 0; i < 200 && shown->property("isBusy").toBool(); ++i) screenshots::pause(25);
};

const auto withPlan = [] {
    stage({});
    stageOffers(true);
};
// The account is free and has no plan, but both yearly plans are still on offer.
const auto withoutPlan = [] {
    stage({.hasPlan = false});
    stageOffers(true);
};
// No "no plan" shots of the three popups drawn around a plan: their opener never shows them
// without one (PlanPopupOpener).

// The home screen behind says what the popup says: the plan is over.
const auto withEndedPlan = [] {
    stage({.ended = true});
    stageOffers(true);
};
// Each row gives the shot's name, the popup's arguments, the state to stage beforehand, a step run
// on the shown popup and the route it stands on. The pane row repeats the first state on "/home".
const screenshots::ShotStates endSubscription(
    PopupNames::kEndSubscriptionPopup,
    {{"plan", {}, withEndedPlan},
     {"zero_limit", {}, [] { stage({.trafficLimit = QStringLiteral("0"), .ended = true}); }},
     {"pane_plan", {}, withEndedPlan, {}, QStringLiteral("/home")}});

// The first row shows the defaults: a limit of 15 per month with a reset 16 days ahead. The
// reset_only row empties the limit text but keeps that reset date.
const screenshots::ShotStates reachTrafficLimit(
    PopupNames::kReachTrafficLimitPopup,
    {{"limit_and_reset", {}, withPlan},
     {"zero_limit",
      {},
      [] {
          // The opposite of reset_only: a limit is given, but there is no date at which it resets.
          stage({.trafficLimit = QStringLiteral("0"),
                 .period = QStringLiteral("day"),
                 .resetTime = std::nullopt});
      }},
     {"reset_only", {}, [] { stage({.trafficLimit = QString()}); }},
     {"pane_limit_and_reset", {}, withPlan, {}, QStringLiteral("/home")}});

// The first row passes no argument and so relies on the popup's own default for showUnsubscribe;
// the offer row turns it off.
const screenshots::ShotStates maximumProtection(
    PopupNames::kMaximumProtectionPlanPopup,
    {{"unsubscribe", {}, withPlan},
     {"offer", {{QStringLiteral("showUnsubscribe"), false}}, withPlan},
     {"unsubscribing",
      {},
      [] {
          // The stall goes in while staging, before the press sends the request. The step is the
          // plain press: waiting for an answer that is held back would use up the full 5 s.
          withPlan();
          stall(kCancelPath);
      },
      pressSecondary},
     {"unsubscribe_error",
      {},
      [] {
          withPlan();
          // The refusal does get answered, so this row waits for the busy flag to clear; otherwise
          // the picture could catch the button still busy.
          refuse(kCancelPath);
      },
      pressSecondaryAndAwaitAnswer}});

const screenshots::ShotStates restoreSubscription(PopupNames::kRestoreSubscriptionPopup,
                                                  {{"plan", {}, withPlan},
                                                   {"restoring",
                                                    {},
                                                    [] {
                                                        // Here the request comes from the main button,
                                                        // whereas cancelling uses the secondary one, so both
                                                        // the path and the press differ from the rows above.
                                                        withPlan();
                                                        stall(kRestorePath);
                                                    },
                                                    pressMain},
                                                   {"restore_error",
                                                    {},
                                                    [] {
                                                        withPlan();
                                                        refuse(kRestorePath);
                                                    },
                                                    pressMain}});

// Two reasons ticked, then (a second press) the description step.
const auto tickTwoReasons = [](QQuickItem* shown) {
    press(shown, QStringLiteral("unSubscriptionReason_0"));
    press(shown, QStringLiteral("unSubscriptionReason_4"));
};
const screenshots::ShotStates unsubscriptionReasons(PopupNames::kUnSubscriptionReasonsPopup,
                                                    {{"reasons", {}, {}},
                                                     {"reasons_ticked", {}, {}, tickTwoReasons},
                                                     {"description", {}, {}, [](QQuickItem* shown) {
                                                          // Ticks the reasons itself instead of building on
                                                          // the previous row, so the shot does not depend on
                                                          // that one having been taken.
                                                          tickTwoReasons(shown);
                                                          press(shown,
                                                                QStringLiteral(
                                                                    "imagePopupSecondaryButton"));
                                                      }}});

// The carousel moves to a page in 400 ms.
const auto nextReview = [](QQuickItem* shown) {
    // The 500 ms pause outlasts the 400 ms move by 100 ms, so a picture or a further press comes
    // after the page has settled.
    press(shown, QStringLiteral("reviewForward"));
    screenshots::pause(500);
};
// The home screen opens the offer without outer padding.
const QVariantMap kNoPadding = PopupOptions{.customPadding = QMarginsF(0, 0, 0, 0)}.toVariantMap();
const screenshots::ShotStates stopCountingTraffic(PopupNames::kStopCountingTrafficPopup,
                                                  {{"review_1", {}, {}, {}, {}, kNoPadding},
                                                   {"review_2", {}, {}, nextReview, {}, kNoPadding},
                                                   {"review_3",
                                                    {},
                                                    {},
                                                    [](QQuickItem* shown) {
                                                        // Two full moves, about a second in all. The pause
                                                        // inside the first keeps the second press from
                                                        // landing while the carousel is still moving.
                                                        nextReview(shown);
                                                        nextReview(shown);
                                                    },
                                                    {},
                                                    kNoPadding}});

const screenshots::ShotStates unsubscriptionSuccess(PopupNames::kUnsubscriptionSuccessPopup,
                                                    {{"plan", {}, withPlan},
                                                     {"no_plan", {}, withoutPlan}});

const screenshots::ShotStates subscriptionSuccess(PopupNames::kSubscriptionSuccessPopup,
                                                  {{"plan", {}, withPlan},
                                                   {"no_plan", {}, withoutPlan}});

// The last row sets no day count, so its 2 days come from the default in Account; changing that
// default would make the shot's name wrong.
const screenshots::ShotStates recurringActive(
    PopupNames::kRecurringActivePopup, {{"1_day", {}, [] { stage({.daysRemaining = 1}); }},
                                        {"0_days", {}, [] { stage({.daysRemaining = 0}); }},
                                        {"2_days_no_plan", {}, [] { stage({.hasPlan = false}); }}});

// The day counts reach the different Russian plural forms: 1 and 21 share one, 2 takes another, 0
// and 5 a third.
const screenshots::ShotStates subscriptionExpiring(
    PopupNames::kSubscriptionExpiringPopup,
    {{"0_days", {}, [] { stage({.daysRemaining = 0}); }},
     {"1_day", {}, [] { stage({.daysRemaining = 1}); }},
     {"2_days", {}, [] { stage({.daysRemaining = 2}); }},
     {"21_days", {}, [] { stage({.daysRemaining = 21}); }},
     {"5_days_no_plan", {}, [] { stage({.hasPlan = false, .daysRemaining = 5}); }}});

}  // namespace

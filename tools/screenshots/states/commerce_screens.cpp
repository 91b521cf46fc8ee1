// The tariff, subscription, account-panel, promo-code, traffic, product and web pages: before
// and after the plans arrive, for an unregistered and a paying account, with a running
// discount, in managing mode, with the code entry in the side pane, and the product pages of
// other keys.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <chrono>

#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "dev_backend.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/popup_names.h"
#include "shot_states.h"

namespace {

// The first item named `name` in sight under `root`.
QQuickItem* visibleItem(QQuickItem* root, const char* name) {
    const QList<QQuickItem*> found = screenshots::visibleItems(root, QString::fromLatin1(name));
    return found.isEmpty() ? nullptr : found.first();
}

// An ended plan is no longer the current one: its card offers to choose it again, never its
// restore, a renewal or an upgrade.
QString endedPlanOffersItsChoice(QQuickItem* window) {
    QQuickItem* card = visibleItem(window, "currentPlanCard");
    if (!card) return QStringLiteral("no current plan card");
    const QString button = card->property("buttonText").toString();
    if (button != u"Select" && button != u"Выбрать")
        return QStringLiteral("the ended plan's card offers \"%1\"").arg(button);
    return {};
}

// What the "Have a promo code?" row does (the row may be scrolled out of a short window).
void openCodeEntry() {
    sl.get<AdaptiveScreenCubit>().setSubscriptionWidget(QStringLiteral("PromocodeScreen"));
}

void plansLoaded() {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    if (purchase.state().plans.isEmpty())
        testsupport::awaitTask(purchase.initializeSubscriptionPlan());
    purchase.setInitialSelectedPlan();
}

void noPlans() {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    purchase.seed(
        purchase.state().copyWith({.plans = QList<PlanGroup>{}, .selectedPeriodFilter = 0}));
}

// The plans load again when the account's plan changes, as after a payment: a seeded account
// waits for that load, so it cannot land over the plan state seeded after it.
void plansSettled() {
    const QDeadlineTimer limit(10000);
    int quietRounds = 0;
    while (quietRounds < 5 && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        quietRounds = HttpClient::activeTransfers() == 0 ? quietRounds + 1 : 0;
    }
}

std::optional<SubscriptionPlanModel> loadedPlan(const QString& callback) {
    for (const PlanGroup& group : sl.get<PurchaseCubit>().state().plans)
        for (const SubscriptionPlanModel& plan : group.plans)
            if (plan.callback == callback) return plan;
    return std::nullopt;
}

// `callback` as the account's renewing or ending plan.
std::function<void()> payingAccount(const QString& callback, bool recurring, bool discount = false,
                                    bool active = true) {
    return [callback, recurring, discount, active] {
        plansLoaded();
        SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
        SubscriptionInfoStateChanges changes{
            .status = SubscriptionInfoStatus::loaded,
            .isStatusActive = active,
            .isRegisteredUser = true,
            .plan = loadedPlan(callback),
            // An ended plan ended a few days ago.
            .expirationDate = active ? QStringLiteral("01.07.2027") : screenshots::dateInDays(-3),
            .isRecurring = recurring,
            .isDemo = false,
            // As the holder derives it: an account whose status is not active is on the free
            // plan.
            .isFreePlan = !active,
            .haveDiscount = discount};
        info.seed(info.state().copyWith(changes));
        plansSettled();
        PurchaseCubit& purchase = sl.get<PurchaseCubit>();
        purchase.seed(purchase.state().copyWith({.currentPlan = loadedPlan(callback)}));
        DiscountTimerCubit& timer = sl.get<DiscountTimerCubit>();
        if (discount)
            timer.seed(DiscountTimerState{std::chrono::seconds(5 * 3600 + 42 * 60 + 7)});
        else
            timer.seed(DiscountTimerState{});
    };
}

void unregistered() {
    plansLoaded();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    SubscriptionInfoState device =
        info.state().copyWith({.isRegisteredUser = false,
                               .plan = loadedPlan(QStringLiteral("simple30days")),
                               .isRecurring = false,
                               .isDemo = true,
                               .haveDiscount = false});
    info.seed(device);
    plansSettled();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    PurchaseState noPlan = purchase.state();
    noPlan.currentPlan.reset();
    purchase.seed(noPlan);
    purchase.setInitialSelectedPlan();
    sl.get<DiscountTimerCubit>().seed(DiscountTimerState{});
}

const screenshots::ShotStates tariffs(
    "SubscriptionScreen", {
                              {QStringLiteral("unregistered"), {}, unregistered},
                              {QStringLiteral("loading"), {}, noPlans},
                              {QStringLiteral("renewing_discount"),
                               {},
                               payingAccount(QStringLiteral("premium365days"), true, true)},
                              {QStringLiteral("month_period"),
                               {},
                               [] {
                                   payingAccount(QStringLiteral("premium365days"), false)();
                                   sl.get<PurchaseCubit>().setPlanCategory(30);
                               }},
                          });

const screenshots::ShotStates management(
    "SubscriptionManageScreen",
    {
        {QStringLiteral("legend"), {}, payingAccount(QStringLiteral("legend365days"), true)},
        {QStringLiteral("managing_renewing"),
         {},
         payingAccount(QStringLiteral("legend365days"), true),
         [](QQuickItem* shown) { screenshots::press(shown, QStringLiteral("managingButton")); }},
        // Ended without renewal (no entry popup then): no longer active, the account is on the
        // free plan, so the ended plan is not the current one and offers no restore; its card
        // offers to choose it again ("SELECT"), beside the best plan.
        {QStringLiteral("managing_ended"),
         {},
         payingAccount(QStringLiteral("premium365days"), false, true, false),
         [](QQuickItem* shown) { screenshots::press(shown, QStringLiteral("managingButton")); },
         {},
         {},
         endedPlanOffersItsChoice},
    });

const screenshots::ShotStates accountPanel(
    "SubscriptionScreenDesktop",
    {
        {QStringLiteral("about"), {}, payingAccount(QStringLiteral("premium365days"), true)},
        {QStringLiteral("promocode"),
         {},
         payingAccount(QStringLiteral("premium365days"), true),
         [](QQuickItem*) { openCodeEntry(); }},
        {QStringLiteral("promocode_editing"),
         {},
         payingAccount(QStringLiteral("premium365days"), true),
         [](QQuickItem* shown) {
             openCodeEntry();
             for (int wait = 0; wait < 30 && !visibleItem(shown, "promocodeInput"); ++wait)
                 screenshots::pause(100);
             screenshots::press(shown, QStringLiteral("promocodeInput"));
         }},
    });

const screenshots::ShotStates traffic(
    "TrafficScreen",
    {
        {QStringLiteral("packages"),
         {},
         [] {
             SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
             testsupport::awaitTask(info.initTrafficInfo());
         }},
        {QStringLiteral("loading"),
         {},
         [] {
             PurchaseCubit& purchase = sl.get<PurchaseCubit>();
             purchase.seed(purchase.state().copyWith({.packages = QList<WhitelistPackageModel>{}}));
             if (devbackend::DevBackend* backend = screenshots::backend())
                 backend->setStall(QStringLiteral("/payment/whitelist-packets"));
         }},
    });

// Another key on the same page: the view reads its key from its route arguments.
std::function<void(QQuickItem*)> productKey(const QString& key) {
    return [key](QQuickItem* shown) {
        shown->setProperty("routeArguments", QVariantMap{{QStringLiteral("key"), key}});
    };
}

const screenshots::ShotStates products(
    "ProductDetail",
    {
        {QStringLiteral("private_email"), {}, {}},
        {QStringLiteral("dedicated_ip"), {}, {}, productKey(QStringLiteral("dedicated_ip"))},
        {QStringLiteral("leak_alerts"), {}, {}, productKey(QStringLiteral("leak_alerts"))},
        {QStringLiteral("unknown_key"), {}, {}, productKey(QStringLiteral("vpn_router"))},
    });

// The page once the engine has drawn it; before that only the progress bar shows.
void pageDrawn(QQuickItem* shown) {
    for (int wait = 0; wait < 100; ++wait) {
        const QList<QQuickItem*> items = shown->findChildren<QQuickItem*>();
        for (QQuickItem* item : items)
            if (item->objectName() == u"webEngineView" && item->isVisible()) {
                screenshots::pause(500);
                return;
            }
        screenshots::pause(100);
    }
}

const screenshots::ShotStates webView("WebViewScreen",
                                      {{QStringLiteral("page"), {}, {}, pageDrawn}});

// The engine's view drawn, the loading bar gone.
QString pageShown(QQuickItem* window) {
    return screenshots::expectItems(window, {QStringLiteral("webEngineView")},
                                    {QStringLiteral("webViewProgress")});
}

// The page's request for notifications, over the payment page it comes from once the page is
// drawn (before that the page behind it is empty).
const screenshots::ShotStates webViewPermission(
    PopupNames::kWebViewPermissionPopup,
    {{QStringLiteral("notifications"),
      {},
      {},
      [](QQuickItem* shown) {
          QQuickItem* window = shown->window() ? shown->window()->contentItem() : nullptr;
          for (int wait = 0; window && wait < 100 && !pageShown(window).isEmpty(); ++wait)
              screenshots::pause(100);
          screenshots::pause(500);
      },
      {},
      {},
      pageShown}});

}  // namespace

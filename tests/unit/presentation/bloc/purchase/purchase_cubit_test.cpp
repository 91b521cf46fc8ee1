/*
 * Checks the purchase flow against a fake backend: plans are loaded, grouped and selected, a
 * payment link is requested, its status is polled and a subscription page is chosen. The fixture
 * builds one cubit per test, and results are read from its state. Two kinds of progress are driven
 * separately: timers follow a manual clock that the test advances, while network answers arrive
 * through the event loop, which has to be pumped or awaited. A product must be set before a link
 * is requested, and the tests start polling after that. The discount timer and the store purchase
 * are tested without the fixture.
 */
#include "presentation/bloc/purchase/purchase_cubit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "../subscription/subscription_fixture.h"
#include "core/config/http/http_client.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/remote/ip_api.h"
#include "data/repositories/device_info_repository.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "routes_payment.h"

using namespace subtest;
using namespace std::chrono_literals;
using devbackend::PaymentOutcome;
using testsupport::awaitTask;

namespace {

// Starts from the shared plan JSON and sets id, period and price on top; insert replaces an
// existing key, so the arguments win over the defaults.
QJsonObject planEntry(qint64 id, const QString& callback, qint64 period, qint64 price) {
    QJsonObject plan = repotest::planJson(callback);
    plan.insert("id", id);
    plan.insert("period", period);
    plan.insert("price", price);
    return plan;
}

// Id and price are the same for all plans made here, so they differ by callback and period alone.
// That is why the tests compare callbacks.
SubscriptionPlanModel planOf(const QString& callback, qint64 period = 30) {
    return SubscriptionPlanModel::fromJson(planEntry(1, callback, period, 100));
}

QStringList callbacks(const QList<SubscriptionPlanModel>& plans) {
    QStringList list;
    for (const SubscriptionPlanModel& plan : plans) list << plan.callback;
    return list;
}

class PurchaseCubitTest : public SubscriptionFixture {
protected:
    PurchaseCubitTest() {
        // Replaces the real subscription reload with a counter. The bare co_return makes the
        // lambda a coroutine that finishes at once, so whoever awaits it is not held up.
        cubit.setSubscriptionReload([this]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        });
    }

    // Counts by payment id, so requests made for an earlier payment in the same test do not
    // disturb the number.
    int statusRequests(const QString& id) const {
        return backend.requests("GET", "/payment/status/" + id).size();
    }

    // A payment link for the premium plan; answers its payment id.
    QString startPayment() {
        // The order matters: without a product getPaymentLink leaves the state untouched, and
        // there would be no id to return.
        awaitTask(cubit.setPurchasedProduct(planOf("premium30days")));
        awaitTask(cubit.getPaymentLink(PaymentService::stripe));
        // An EXPECT, because the fatal ASSERT macros need a function returning void. On failure
        // the caller gets an empty id and goes on to fail in its own checks.
        EXPECT_TRUE(cubit.state().paymentUrl.has_value());
        return cubit.state().paymentId.value_or(QString());
    }

    // One poll tick on virtual time, waiting until the backend has the tick's status request.
    bool tick(const QString& id) {
        // The count is taken before the clock moves, so exactly one new request satisfies the
        // wait. True means that the request has arrived, not that the cubit has handled its
        // answer; wait for the resulting state separately.
        const int before = statusRequests(id);
        clock.clock.advance(PurchaseCubit::kPollInterval);
        return testsupport::pumpUntil([&] { return statusRequests(id) == before + 1; });
    }

    // Declaration order matters: the API and the storage come before the repository that takes
    // them, and the repository before the cubit. Destruction runs in reverse, so the cubit goes
    // first.
    IpApi ipApi{client, dio};
    AppVersionStorage appVersionStorage;
    DeviceInfoRepository deviceInfoRepository{logger, ipApi, appVersionStorage};
    PurchaseCubit cubit{logger, payments, subscriptionRepository, deviceInfoRepository};
    int reloads = 0;
};

TEST_F(PurchaseCubitTest, PlansGroupByFirstAppearanceDearestFirst) {
    backend.addRoute("GET", "/payment/plans", [](const repotest::Request&) {
        return repotest::Reply::json(QJsonArray{
            planEntry(1, "simple30days", 30, 300), planEntry(2, "premium365days", 365, 3990),
            planEntry(3, "legend30days", 30, 900), planEntry(4, "simple7days", 7, 99),
            planEntry(5, "premium30days", 30, 500), planEntry(6, "legend365days", 365, 5990)});
    });
    // A trial account is offered the premium yearly plan.
    serve({.plan = "demo"});
    // The prices are shuffled on purpose. In period 30 they arrive as 300, 900, 500 and must come
    // out as 900, 500, 300, while the periods keep their order of arrival: 30, 365, 7.
    awaitTask(cubit.initializeSubscriptionPlan());
    const PurchaseState& s = cubit.state();
    QList<qint64> periods;
    for (const PlanGroup& group : s.plans) periods << group.period;
    EXPECT_EQ(periods, (QList<qint64>{30, 365, 7}));
    EXPECT_EQ(callbacks(*s.plansOf(30)),
              (QStringList{"legend30days", "premium30days", "simple30days"}));
    EXPECT_EQ(s.currentPlan->callback, "premium365days");
    EXPECT_EQ(s.selectedPlan->callback, "premium365days");
    // The period filter follows the selected plan: premium365days has period 365, although 30 is
    // the first group.
    EXPECT_EQ(s.selectedPeriodFilter, 365);
    // The dearest plan is searched across all periods: 5990 for legend365days beats 900, the
    // highest price in period 30.
    EXPECT_EQ(s.maxTariffPlan()->callback, "legend365days");
    EXPECT_TRUE(s.haveRussianPaymentMethods);
    EXPECT_TRUE(
        logged("subscription_plan_cubit initializeSubscriptionPlan currentCallback = demo"));

    // The rows run in order on one cubit, and the last depends on the one before it: period 90 has
    // no plans, so simple7days is still selected while the filter already reads 90.
    struct Case {
        qint64 period;
        QString selected;
    } cases[] = {
        {30, "premium30days"},  // the second dearest of three
        {7, "simple7days"},     // the only one
        {90, "simple7days"},    // no such period: the selection stays
    };
    for (const Case& c : cases) {
        cubit.setPlanCategory(c.period);
        EXPECT_EQ(cubit.state().selectedPeriodFilter, c.period);
        EXPECT_EQ(cubit.state().selectedPlan->callback, c.selected) << c.period;
    }
}

TEST_F(PurchaseCubitTest, PlansAreLoadedAgainOnlyForAnotherAccountOrPlan) {
    backend.addRoute("GET", "/payment/plans", [](const repotest::Request&) {
        return repotest::Reply::json(QJsonArray{planEntry(1, "simple30days", 30, 300),
                                                planEntry(2, "premium30days", 30, 500),
                                                planEntry(3, "legend30days", 30, 900)});
    });
    const auto planRequests = [&] { return backend.requests("GET", "/payment/plans").size(); };
    // An empty string stands for no current plan, so a comparison fails cleanly instead of
    // dereferencing an empty optional.
    const auto current = [&] {
        return cubit.state().currentPlan ? cubit.state().currentPlan->callback : QString();
    };
    serve({.plan = "simple30days"});
    // The account id is read from the served subscription, so that the first row below repeats the
    // account and plan that the initial load saw.
    const qint64 id = awaitTask(subscriptionRepository.getSubscriptionInfo()).id;

    // Before the first load (home's start-up makes it) a subscription asks for nothing.
    cubit.followSubscription(id, "premium30days");
    testsupport::runUntilIdle();
    EXPECT_EQ(planRequests(), 0);
    awaitTask(cubit.initializeSubscriptionPlan());
    ASSERT_EQ(current(), "simple30days");
    ASSERT_EQ(planRequests(), 1);

    // The request numbers are running totals, not per-row counts: 1 from the initial load, then
    // one more for each row that changes the account or the plan. Reordering the rows would break
    // them.
    const struct {
        const char* what;
        qint64 id;
        std::optional<QString> plan;
        qsizetype requests;
        QString current;
    } cases[] = {
        {"the same subscription again", id, "simple30days", 1, "simple30days"},
        {"another plan, as after a payment", id, "legend30days", 2, "legend30days"},
        {"another account on that plan, as after a sign-in", id + 1, "legend30days", 3,
         "legend30days"},
        {"a trial is offered the premium yearly plan, not listed: the current one stays", id + 1,
         "demo", 4, "legend30days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cubit.followSubscription(c.id, c.plan);
        // In the first row the total is already 1, so this wait ends at once; in the other rows it
        // waits for the new request to arrive.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return planRequests() == c.requests; }));
        // The backend has the request; its answer may still be on the way back.
        ASSERT_TRUE(testsupport::pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
        // The end of a transfer does not mean that the cubit has used the answer. The remaining
        // queued work has to run before the current plan is read.
        testsupport::runUntilIdle();
        EXPECT_EQ(current(), c.current);
    }
}

// The reset after leaving the tariff page shows the first period with one of its own plans
// chosen: the account's plan when that period lists it, else the period's second plan.
TEST_F(PurchaseCubitTest, ResetChoosesAPlanOfTheFirstPeriod) {
    backend.addRoute("GET", "/payment/plans", [](const repotest::Request&) {
        return repotest::Reply::json(QJsonArray{
            planEntry(1, "simple30days", 30, 300), planEntry(2, "premium30days", 30, 500),
            planEntry(3, "premium365days", 365, 3990), planEntry(4, "legend365days", 365, 5990)});
    });
    serve({});
    awaitTask(cubit.initializeSubscriptionPlan());
    // The expected values below rest on this. Period 30 is ordered dearest first, premium30days at
    // 500 and then simple30days at 300, so its second plan is simple30days.
    ASSERT_EQ(cubit.state().plans.first().period, 30);

    const struct {
        const char* what;
        std::optional<QString> current;
        QString chosen;
    } cases[] = {
        {"the account's plan is in the first period", "premium30days", "premium30days"},
        {"the account's plan is of another period", "premium365days", "simple30days"},
        {"no plan of the account", std::nullopt, "simple30days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the state of a user who was looking at yearly plans. Both the filter and the
        // selection lie outside the first period, so the reset has to change both.
        PurchaseState state = cubit.state();
        state.currentPlan.reset();
        if (c.current)
            state.currentPlan = planOf(*c.current, c.current->endsWith("365days") ? 365 : 30);
        state.selectedPeriodFilter = 365;
        state.selectedPlan = planOf("legend365days", 365);
        cubit.seed(state);
        // A QCoro task starts running when it is created, so the reset is already waiting for its
        // delay when the clock moves. Awaiting it first would block on a clock that nobody
        // advances.
        QCoro::Task<> reset = cubit.resetState();
        clock.clock.advance(PurchaseCubit::kResetDelay);
        // QCoro tasks can be moved but not copied, hence the move.
        awaitTask(std::move(reset));
        EXPECT_EQ(cubit.state().selectedPeriodFilter, 30);
        ASSERT_TRUE(cubit.state().selectedPlan.has_value());
        EXPECT_EQ(cubit.state().selectedPlan->callback, c.chosen);
    }
}

TEST_F(PurchaseCubitTest, NoLinkWithoutProductOrForTheStore) {
    awaitTask(cubit.getPaymentLink(PaymentService::stripe));
    // With no product set the call ends without touching the state, which still equals a
    // default-constructed one.
    EXPECT_EQ(cubit.state(), PurchaseState{});
    awaitTask(cubit.setPurchasedProduct(planOf("premium30days")));
    const PurchaseState before = cubit.state();
    // Store purchases do not use a payment link. Comparing the whole state also shows that no
    // error was raised.
    awaitTask(cubit.getPaymentLink(PaymentService::google));
    EXPECT_EQ(cubit.state(), before);

    // A callback that belongs to no plan makes the link request fail. The failure does not escape
    // the awaited task; it ends up in the state's message and in the log.
    awaitTask(cubit.setPurchasedProduct(planOf("nosuchplan")));
    awaitTask(cubit.getPaymentLink(PaymentService::stripe));
    EXPECT_EQ(cubit.state().errorMessage, "Unknown plan");
    EXPECT_TRUE(logged("payment_cubit getPaymentLink error: "));
}

TEST_F(PurchaseCubitTest, PollEndsAsThePaymentDoes) {
    struct Case {
        const char* what;
        PaymentOutcome outcome;
        bool success;
    } cases[] = {
        {"paid at the second check", PaymentOutcome::paid, true},
        {"canceled at the second check", PaymentOutcome::canceled, false},
    };
    for (const Case& c : cases) {
        devbackend::setPaymentOutcome(backend, c.outcome);
        const QString id = startPayment();
        // Other changes before the page closes keep the payment's id.
        cubit.selectPlan(planOf("legend30days"));
        // Selecting a plan drops the link but keeps the id, which the poll needs to ask for the
        // status.
        ASSERT_EQ(cubit.state().paymentUrl, std::nullopt);
        ASSERT_EQ(cubit.state().paymentId, id);

        cubit.startCheckPaymentTimer();
        ASSERT_TRUE(tick(id)) << c.what;  // pending
        EXPECT_TRUE(cubit.isPolling());
        ASSERT_TRUE(tick(id)) << c.what;
        // The tick returns when the second request has reached the backend, so the final answer
        // still has to travel back before polling stops.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !cubit.isPolling(); })) << c.what;
        EXPECT_EQ(cubit.state().isPurchaseSuccess, c.success) << c.what;
        EXPECT_EQ(cubit.state().paymentId, std::nullopt) << c.what;

        // The success shows for 2 seconds; no further status requests.
        clock.clock.advance(PurchaseCubit::kSuccessShown);
        // For the canceled payment this holds from the start; for the paid one it waits until the
        // success flag is taken down again.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !cubit.state().isPurchaseSuccess; }));
        EXPECT_EQ(statusRequests(id), 2) << c.what;
    }
    // Neither a paid nor a canceled payment calls the reload; giving up on a pending one does, as
    // the next test shows.
    EXPECT_EQ(reloads, 0);
}

TEST_F(PurchaseCubitTest, PendingPast180SecondsGivesUpAndReloadsTheSubscription) {
    devbackend::setPaymentOutcome(backend, PaymentOutcome::never);
    const QString id = startPayment();
    cubit.startCheckPaymentTimer();
    // One check every 2 seconds up to second 180 makes 90 ticks, and after the last of them the
    // poll is still running.
    for (int second = 2; second <= 180; second += 2) ASSERT_TRUE(tick(id)) << second;
    EXPECT_TRUE(cubit.isPolling());
    EXPECT_EQ(cubit.state().paymentId, id);

    // The 91st interval ends the poll without asking the backend again. The clock is advanced
    // directly because tick would wait for a request that does not come.
    clock.clock.advance(PurchaseCubit::kPollInterval);
    EXPECT_FALSE(cubit.isPolling());
    EXPECT_EQ(cubit.state().paymentId, std::nullopt);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(statusRequests(id), 90);
}

TEST_F(PurchaseCubitTest, AnswersOfAStoppedPollAreIgnored) {
    // Statuses by payment id; a held request answers what is set when it is released.
    QHash<QString, QString> statuses;
    backend.addRoute("GET", "/payment/status/{id}", [&statuses](const repotest::Request& r) {
        return repotest::Reply::json(
            QJsonObject{{"status", statuses.value(r.params.value("id"), "pending")}});
    });
    for (const QString late : {"canceled", "paid"}) {
        const QString first = startPayment();
        cubit.startCheckPaymentTimer();
        // Holds the status request at the backend, so its answer is still outstanding while the
        // second payment is set up. Other routes go on answering, which startPayment relies on.
        backend.setStall("/payment/status/{id}");
        clock.clock.advance(PurchaseCubit::kPollInterval);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return backend.stalledCount() == 1; }));

        // The user starts another payment while the first poll's answer is under way.
        const QString second = startPayment();
        ASSERT_NE(second, first);
        cubit.startCheckPaymentTimer();
        // Set after the second payment has begun and before the release, so the held request of
        // the first payment comes back with a final status.
        statuses.insert(first, late);
        backend.setStall("/payment/status/{id}", false);

        // The traces a late answer could leave on the second payment: its poll stopped, its id
        // replaced or cleared, or a success shown that belongs to the first.
        const auto harmed = [&] {
            return !cubit.isPolling() || cubit.state().paymentId != second ||
                   cubit.state().isPurchaseSuccess;
        };
        // Here running into the limit is the good result: nothing harmful happened while the loop
        // was pumped. The clock stands still meanwhile, so the second poll sends nothing of its
        // own.
        EXPECT_FALSE(testsupport::pumpUntil(harmed, 500)) << late.toStdString();
        // The second poll must still be alive and working. Its id has no entry in statuses, so it
        // is answered with pending and continues.
        ASSERT_TRUE(tick(second));
        EXPECT_TRUE(cubit.isPolling());
        awaitTask(cubit.getPaymentLink(PaymentService::stripe));  // stops for the next round
    }
}

TEST_F(PurchaseCubitTest, OutcomeCanBeChosenOverHttp) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(backend.baseUrl() + "/dev/payment-outcome"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = manager.post(request, QByteArray(R"({"outcome":"canceled"})"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Reading the outcome back through the C++ helper shows that the HTTP route and
    // setPaymentOutcome act on the same setting.
    EXPECT_EQ(devbackend::paymentOutcome(backend), PaymentOutcome::canceled);
    reply->deleteLater();
}

TEST_F(PurchaseCubitTest, GoToSubscriptionPicksThePlansOrTheManagementPage) {
    SubscriptionInfoCubit subscription{logger, subscriptionRepository, payments, auth, subaccounts,
                                       popups};
    awaitTask(cubit.initializeSubscriptionPlan());  // current plan: premium30days
    // The management page needs an active paid plan and no request for the plans. Missing any one
    // of these leads to the plans page.
    struct Case {
        const char* what;
        Record record;
        bool redirect;
        QString route;
    } cases[] = {
        {"active paid plan", {}, false, "/subscription_manage"},
        {"active paid plan, asked for the plans", {}, true, "/subscription"},
        {"demo", {.plan = "demo"}, false, "/subscription"},
        {"ended plan", {.status = "expired"}, false, "/subscription"},
    };
    QStringList pushed;
    // The navigator is held statically and captures a local list by reference, so it must be
    // cleared before this test returns.
    PlatformService::setRouteNavigator([&](const QString& route) { pushed << route; });
    for (const Case& c : cases) {
        serve(c.record);
        // The served record has to be loaded into the subscription cubit first, since
        // goToSubscription is given that cubit to decide on the page.
        awaitTask(subscription.initializeActualSubscriptionInfo());
        EXPECT_EQ(PlatformService::goToSubscription(subscription, cubit, c.redirect, std::nullopt),
                  c.route)
            << c.what;
        EXPECT_EQ(pushed.last(), c.route);
        EXPECT_EQ(cubit.state().selectedPlan->callback, "premium30days") << c.what;
    }
    // A plan passed in replaces the default selection and moves the period filter along with it,
    // here from 30 to 365.
    PlatformService::goToSubscription(subscription, cubit, false, planOf("legend365days", 365));
    EXPECT_EQ(cubit.state().selectedPlan->callback, "legend365days");
    EXPECT_EQ(cubit.state().selectedPeriodFilter, 365);
    PlatformService::setRouteNavigator({});
}

TEST(DiscountTimerCubitTest, CountsDownWhatIsLeftOfTheDay) {
    ScopedManualClock clock;
    // What is shown is 24 hours minus the elapsed time, so 23 hours gone leaves 1. Nothing is
    // shown once the day is used up, nor when the elapsed time is zero.
    struct Case {
        const char* what;
        std::chrono::seconds elapsed;
        std::optional<std::chrono::seconds> shown;
    } cases[] = {
        {"23 hours gone", 23h, 1h},
        {"24 hours gone", 24h, std::nullopt},
        {"25 hours gone", 25h, std::nullopt},
        {"nothing gone", 0s, std::nullopt},
    };
    for (const Case& c : cases) {
        DiscountTimerCubit cubit(nullptr);
        cubit.initTimer(c.elapsed);
        EXPECT_EQ(cubit.state().remaining, c.shown) << c.what;
        clock.clock.advance(1s);
        if (c.shown) {
            EXPECT_EQ(cubit.state().remaining, *c.shown - 1s) << c.what;
        }
    }

    DiscountTimerCubit ending(nullptr);
    ending.initTimer(24h - 2s);
    // The signal is connected after initTimer, so the starting value of 2 seconds is put into the
    // list by hand.
    QList<std::optional<std::chrono::seconds>> seen{ending.state().remaining};
    QObject::connect(&ending, &CubitBase::stateChanged, [&] { seen << ending.state().remaining; });
    clock.clock.advance(5s);
    // Zero is shown for one tick of its own and the next tick clears the value. Three ticks
    // therefore end the countdown, and the rest of the 5 seconds adds nothing.
    EXPECT_EQ(seen, (QList<std::optional<std::chrono::seconds>>{2s, 1s, 0s, std::nullopt}));
    // Covers the loop above as well: the cubit with 1 hour left was destroyed while still
    // counting, and its timer must be gone too.
    EXPECT_EQ(clock.clock.activeTimers(), 0);
}

// A store that is available but whose one product id matches no plan, so a purchase gets past the
// availability check and fails at the product lookup. Its buy does nothing, so reaching it would
// produce no error.
class AvailableStoreWithoutProducts : public PlatformStore {
public:
    QCoro::Task<bool> isAvailable() override { co_return true; }
    QList<QString> productIds() const override { return {"77"}; }
    QCoro::Task<> buy(QString, bool) override { co_return; }
};

TEST(GooglePlayPurchaseCubitTest, StorePurchaseEndsInAnError) {
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    // Built without a store argument, the cubit reports the store as unavailable.
    GooglePlayPurchaseCubit desktop{logger};
    awaitTask(desktop.buySubscription(planOf("premium30days")));
    EXPECT_EQ(desktop.state().purchaseError, "Store unavailable. Please try again later.");
    // A failed purchase must also take the pending flag down, or the purchase would look as if it
    // were still running.
    EXPECT_FALSE(desktop.state().purchasePending);
    EXPECT_TRUE(testsupport::logged(
        logger, "subscription_google_play buySubscription error: Store unavailable"));
    desktop.resetError();
    EXPECT_EQ(desktop.state().purchaseError, "");

    GooglePlayPurchaseCubit other{logger, std::make_unique<AvailableStoreWithoutProducts>()};
    awaitTask(other.buySubscription(planOf("premium30days")));
    EXPECT_EQ(other.state().purchaseError,
              "Failed to initiate purchase: Exception: No product is found");
    EXPECT_FALSE(other.state().purchasePending);
}

}  // namespace

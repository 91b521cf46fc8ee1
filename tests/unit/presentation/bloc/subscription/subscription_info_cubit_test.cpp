/*
 * Exercises the subscription time rules as plain functions, then a real cubit against a fake HTTP
 * backend, a hand-advanced clock and in-memory popup settings. A test usually places a record on
 * the backend with `serve`, awaits a load and reads the cubit's state; the rules turn the record's
 * times into days and timers. Where work runs detached or on a timer, the test advances the clock
 * and then pumps the event loop until the effect shows. That order matters: a tick fires only
 * after the clock moves, and its reply arrives only while the loop runs. The last test hands the
 * same cubit to the payment page's controller and checks that leaving the page triggers a reload.
 */
#include "presentation/bloc/subscription/subscription_info_cubit.h"

#include <QSqlQuery>

#include "core/utils/async/detached.h"
#include "core/utils/deeplink/deeplink_app.h"
#include "core/utils/constant/outside_services.h"
#include "presentation/bloc/subscription/subscription_time_rules.h"
#include "presentation/screens/webview/web_view_controller.h"
#include "pump_until.h"
#include "scoped_popup_requester.h"
#include "subscription_fixture.h"
#include "presentation/router/popup_names.h"
#include "presentation/bloc/update/update_app_state.h"
#include "presentation/screens/home/widgets/home_notices.h"

using namespace subtest;
using namespace std::chrono_literals;
using testsupport::awaitTask;
namespace rules = SubscriptionTimeRules;

namespace {

// The count is the distance between the two times, in either direction, rounded up to whole days,
// but a distance of one day or less gives 0. So 2 days and 1 second gives 3, exactly 2 days gives
// 2, and exactly 1 day drops to 0 rather than 1.
TEST(SubscriptionTimeRulesTest, RemainingDaysCountOnTheServerClock) {
    struct Case {
        const char* what;
        qint64 expiresIn;  // seconds after the server time
        qint64 days;
    } cases[] = {
        {"10.5 days ahead", 10 * kDay + kDay / 2, 11},
        {"1.5 days ahead", kDay + kDay / 2, 2},
        {"exactly two days ahead", 2 * kDay, 2},
        {"two days and a second ahead", 2 * kDay + 1, 3},
        {"exactly one day ahead", kDay, 0},
        {"half a day ahead", kDay / 2, 0},
        {"expiring now", 0, 0},
        {"3.5 days in the past counts its distance", -(3 * kDay + kDay / 2), 4},
        {"half a day in the past", -kDay / 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::calculateRemainingDays(kServerNow + c.expiresIn, kServerNow), c.days)
            << c.what;
}

// The trial's start is its expiry minus its period, and the first day includes both of its ends.
// With a 7-day period, 6 days left means the trial began exactly one day ago, which still counts;
// one second later does not. The status must be active and the plan code exactly "demo", so
// "demo7days" fails even at the right moment.
TEST(SubscriptionTimeRulesTest, FirstDemoDayIsTheFirstDayOfAnActiveDemo) {
    struct Case {
        const char* what;
        QString status;
        std::optional<QString> plan;
        qint64 expiresIn;
        qint64 serverShift;  // added to the server time only
        bool first;
    } cases[] = {
        {"7-day demo, 6 days left: the day's last second", "active", "demo", 6 * kDay, 0, true},
        {"one second later", "active", "demo", 6 * kDay, 1, false},
        {"the trial's first second", "active", "demo", 7 * kDay, 0, true},
        {"before the trial began", "active", "demo", 7 * kDay, -1, false},
        {"halfway through the first day", "active", "demo", 7 * kDay - kDay / 2, 0, true},
        {"a demo plan code that is not exactly demo", "active", "demo7days", 7 * kDay, 0, false},
        {"an ended demo", "expired", "demo", 7 * kDay, 0, false},
        {"a paid plan", "active", "premium7days", 7 * kDay, 0, false},
        {"no plan", "active", std::nullopt, 7 * kDay, 0, false},
    };
    for (const Case& c : cases) {
        // The period stays at 7 for the whole table, so `expiresIn` alone decides when the trial
        // began. The shift goes only into the time passed to the rule, which moves "now" without
        // moving the record's expiry.
        Record r{.status = c.status, .expiresIn = c.expiresIn, .plan = c.plan, .period = 7};
        const SubscriptionInfoModel record = SubscriptionInfoModel::fromJson(recordJson(r));
        EXPECT_EQ(rules::checkIsFirstDemoDay(record, kServerNow + c.serverShift), c.first)
            << c.what;
    }
}

// Expiry and last draw are both candidates, and the later one that is already past wins: 2 h and 5
// h ago give 2 h, whichever event is which. An event still ahead is ignored, and one a full day
// old no longer counts, so 86399 seconds ago gives 86399 s while 86400 gives 0.
TEST(SubscriptionTimeRulesTest, TimerCountsFromTheLatestEventOfTheLastDay) {
    struct Case {
        const char* what;
        qint64 expiresIn;
        std::optional<qint64> rollAgo;
        std::chrono::seconds timer;
    } cases[] = {
        {"expiry 2 h ago, draw 5 h ago", -2 * 3600, 5 * 3600, 2h},
        {"expiry 5 h ago, draw 2 h ago", -5 * 3600, 2 * 3600, 2h},
        {"expiry 2 days ago, no draw", -2 * kDay, std::nullopt, 0s},
        {"expiry ahead, draw 3 h ago", 10 * kDay, 3 * 3600, 3h},
        {"expiry ahead, draw in the future", 10 * kDay, -3600, 0s},
        {"draw exactly a day ago", 10 * kDay, kDay, 0s},
        {"draw a second under a day ago", 10 * kDay, kDay - 1, std::chrono::seconds(kDay - 1)},
        {"expiry this very second", 0, std::nullopt, 0s},
    };
    for (const Case& c : cases) {
        // A negative `rollAgo` puts the draw in the future: -3600 means one hour ahead.
        Record r{.expiresIn = c.expiresIn, .rollAgo = c.rollAgo};
        const SubscriptionInfoModel record = SubscriptionInfoModel::fromJson(recordJson(r));
        EXPECT_EQ(rules::getTimerDuration(record), c.timer) << c.what;
    }
}

TEST(SubscriptionTimeRulesTest, QrLinkEncodesItsParametersAndTheScanReadsThemBack) {
    // A plain `&` separates the two parameters, so the one inside the name has to become %26 or
    // the scan would see three parameters.
    EXPECT_EQ(SubscriptionInfoState::qrAuthLink("https://l.example", "ab12_sig", "My_PC&1"),
              "https://l.example/2MSU/qgv0o829?ab12_sig&My_PC%261");
    // The name mixes non-Latin letters and spaces with `&`, `/`, `?` and `%`, characters that have
    // a meaning of their own in a link. The id carries `/` and `&` for the same reason.
    const QString name = QStringLiteral("Кухня & зал / ноутбук?1 100%");
    const std::optional<QString> link =
        SubscriptionInfoState::qrAuthLink("https://l.example", "ab/12&x", name);
    ASSERT_TRUE(link);
    // Comparing the whole value checks the link's code as well as the number, order and decoded
    // text of the parameters.
    EXPECT_EQ(DeeplinkApp::fromUrl(*link), (DeeplinkApp{"qgv0o829", {"ab/12&x", name}}));
    // Both parts are required: an empty id or a missing name gives no link at all, not a link with
    // a gap in it.
    EXPECT_EQ(SubscriptionInfoState::qrAuthLink("https://l.example", "", "My_PC"), std::nullopt);
    EXPECT_EQ(SubscriptionInfoState::qrAuthLink("https://l.example", "ab12_sig", std::nullopt),
              std::nullopt);
}

// Adds a device list and the cubit under test to the shared fixture. The route captures `this` and
// builds its reply from `devices` on each request, so a test can change membership midway and the
// next status check sees it.
class SubscriptionInfoCubitTest : public SubscriptionFixture {
protected:
    SubscriptionInfoCubitTest() {
        // The account's device list, answered from `devices`.
        backend.addRoute("GET", "/subaccount/{account}", [this](const repotest::Request&) {
            QJsonArray list;
            for (const QString& mac : devices)
                list.append(QJsonObject{{"device_name", "PC"}, {"mac", mac}});
            return repotest::Reply::json(list);
        });
    }

    const SubscriptionInfoState& state() const { return cubit.state(); }
    // Counts by id, which lets a test tell a load of the account's record from a load of the
    // device's own.
    int subscriptionRequests(const QString& user) const {
        return backend.requests("GET", "/subscription/" + user).size();
    }

    // Starts with this device's own hash, so a signed-in device counts as a member until a test
    // replaces the list.
    QStringList devices{kDeviceHash};
    // As a member of the derived class the cubit is destroyed before the base fixture's members,
    // so the repositories it was given outlive it.
    SubscriptionInfoCubit cubit{logger, subscriptionRepository, payments, auth, subaccounts,
                                popups};
};

// Free means an ended plan here, not a missing one: the active record without a plan is neither
// demo nor free and has a period of 0.
TEST_F(SubscriptionInfoCubitTest, LoadDerivesTheAccountPicture) {
    struct Case {
        const char* what;
        Record record;
        qint64 days;
        bool isDemo;
        bool isFreePlan;
        qint64 periodDays;
    } cases[] = {
        {"active paid plan", {.expiresIn = 10 * kDay + kDay / 2}, 11, false, false, 30},
        {"active demo", {.expiresIn = 3 * kDay, .plan = "demo", .period = 3}, 3, true, false, 3},
        {"ended plan", {.status = "expired", .expiresIn = -kDay}, 0, false, true, 30},
        {"no plan", {.plan = std::nullopt}, 10, false, false, 0},
    };
    // One cubit goes through the whole table, so each row also checks that nothing from the row
    // before lingers, such as the demo flag or its 3-day period.
    for (const Case& c : cases) {
        serve(c.record);
        awaitTask(cubit.initializeActualSubscriptionInfo());
        EXPECT_EQ(state().status, SubscriptionInfoStatus::loaded) << c.what;
        EXPECT_EQ(state().daysRemaining, c.days) << c.what;
        EXPECT_EQ(state().isDemo, c.isDemo) << c.what;
        EXPECT_EQ(state().isFreePlan, c.isFreePlan) << c.what;
        EXPECT_EQ(state().periodDays, c.periodDays) << c.what;
    }
    // Nobody has signed in, so the device's own id serves as the account id, and the same id goes
    // into the QR link.
    EXPECT_EQ(state().accountId, kDevice);
    EXPECT_EQ(state().deviceName, "TEST_PC");
    EXPECT_EQ(state().referralId, 42);
    EXPECT_EQ(state().serverTime, kServerNow);
    EXPECT_FALSE(state().isRegisteredUser);
    EXPECT_EQ(state().qrAuthLink(),
              "http://127.0.0.1:18080/l/2MSU/qgv0o829?" + kDevice + "&TEST_PC");
}

// The first cubit's load fills the cache with the 5-day record; a second cubit on the same
// repository then plays the restarted app. The day counts 5 and 20 tell which record is on show.
TEST_F(SubscriptionInfoCubitTest, AppStartShowsTheCacheThenTheFreshRecordWithItsQuests) {
    serve({.expiresIn = 5 * kDay, .rollAvailable = false});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    EXPECT_EQ(state().questsInfo, std::nullopt) << "quests come only with an account change";

    // The backend now holds a later record, and stalls: the cached one is shown meanwhile.
    serve({.expiresIn = 20 * kDay, .rollAvailable = true});
    // While the reply is held back, 5 days can only have come from the cache.
    backend.setStall("/subscription/{id}");
    SubscriptionInfoCubit fresh{logger, subscriptionRepository, payments, auth, subaccounts,
                                popups};
    // Runs detached because awaiting it would block on the stalled reply and the cached stage
    // could not be observed. The second argument asks for the app-start behaviour; quests arrive
    // with it although the first, the account change, is false.
    runDetached(fresh.initializeActualSubscriptionInfo(false, true), "test");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fresh.state().daysRemaining == 5; }));
    EXPECT_EQ(fresh.state().status, SubscriptionInfoStatus::loaded);
    backend.setStall("/subscription/{id}", false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fresh.state().daysRemaining == 20; }));
    ASSERT_TRUE(fresh.state().questsInfo);
    EXPECT_TRUE(fresh.state().questsInfo->isRollAvailable);

    // A local quest edit survives reloads that are not account changes.
    fresh.setIsRollAvailable(false);
    awaitTask(fresh.initializeActualSubscriptionInfo());
    EXPECT_FALSE(fresh.state().questsInfo->isRollAvailable);
    awaitTask(fresh.initializeActualSubscriptionInfo(true));
    EXPECT_TRUE(fresh.state().questsInfo->isRollAvailable);
}

TEST_F(SubscriptionInfoCubitTest, FailedLoadKeepsWhatWasShownAndSaysWhy) {
    serve({.expiresIn = 5 * kDay});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    subscriptions.remove(kDevice);  // 404 from now on
    // A failed load returns false and sets the error state, but leaves the figures of the last
    // good load alone, hence the 5 days still there below.
    EXPECT_FALSE(awaitTask(cubit.loadSubscription(false)));
    EXPECT_EQ(state().status, SubscriptionInfoStatus::error);
    EXPECT_TRUE(state().errorMessage->startsWith("Failed to initialize subscription info: "));
    EXPECT_EQ(state().daysRemaining, 5);
    EXPECT_TRUE(logged("subscription_info_cubit initializeActualSubscriptionInfo error: "));
}

TEST_F(SubscriptionInfoCubitTest, ALoadTheDiskHasNoRoomForIsToldAsSuchUntilALoadSucceeds) {
    serve({.expiresIn = 5 * kDay});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    ASSERT_EQ(state().status, SubscriptionInfoStatus::loaded);

    // The database file may not grow by a page: SQLite answers a write as on a full disk.
    QSqlDatabase db = awaitTask(subscriptionDb.database());
    // The query is local to the call, so its statement is finished before the load that follows
    // uses the same connection.
    const auto pragma = [&db](const QString& sql) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
    };
    // SQLite does not lower this limit below the file's present size, so the value 1 means no
    // growth from here on. Reads and the rows already stored are unaffected.
    pragma(QStringLiteral("PRAGMA max_page_count = 1"));
    // A record that needs more room than the one stored.
    serve({.expiresIn = 5 * kDay, .plan = QString(6000, u'p')});
    EXPECT_FALSE(awaitTask(cubit.loadSubscription(false)));
    EXPECT_EQ(state().status, SubscriptionInfoStatus::error);
    EXPECT_TRUE(state().isDiskFull) << state().errorMessage.value_or(QString()).toStdString();

    // Room again: the next load succeeds and the notice goes.
    pragma(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    EXPECT_TRUE(awaitTask(cubit.loadSubscription(false)));
    EXPECT_FALSE(state().isDiskFull);

    // A failure of another kind is not told as a full disk.
    subscriptions.remove(kDevice);
    EXPECT_FALSE(awaitTask(cubit.loadSubscription(false)));
    EXPECT_EQ(state().status, SubscriptionInfoStatus::error);
    EXPECT_FALSE(state().isDiskFull);
}

TEST_F(SubscriptionInfoCubitTest, ALoadWithoutAnAnswerIsToldOnceARequestWouldHaveTimedOut) {
    // No cache: the first load of a new profile, and the backend does not answer. The client
    // here never gives up, as the app's may keep trying other domains for most of a minute.
    serve({.expiresIn = 5 * kDay});
    backend.setStall("/subscription/{id}");
    // A lambda, so that each check chooses the banner from the state at that moment.
    const auto banner = [&] { return HomeNotices::chooseBanner(state(), UpdateAppState{}, 1); };
    bool done = false;
    // The cubit and the flag are passed as parameters instead of being captured. The closure is a
    // temporary that dies at the end of this statement, while the coroutine keeps its parameters
    // in its own frame; captures would dangle after the first suspension.
    runDetached(
        [](SubscriptionInfoCubit& cubit, bool& done) -> QCoro::Task<> {
            co_await cubit.initializeActualSubscriptionInfo();
            done = true;
        }(cubit, done),
        "test");
    // The clock may move only once the request is known to be waiting; otherwise the time could
    // pass before the load is under way.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return backend.stalledCount() == 1; }));

    // Stops 100 ms short of the limit, then adds exactly those 100 ms, so the notice has to come
    // at the limit and not earlier.
    clock.clock.advance(SubscriptionInfoCubit::kLoadOverdue - 100ms);
    testsupport::runUntilIdle();
    EXPECT_EQ(state().status, SubscriptionInfoStatus::loading);
    EXPECT_EQ(banner(), HomeNotices::NoBanner);
    clock.clock.advance(100ms);
    testsupport::runUntilIdle();
    EXPECT_EQ(state().status, SubscriptionInfoStatus::loading) << "still waiting for its answer";
    // Being overdue is a flag beside the status, not a status of its own: the load stays in
    // progress and can still succeed.
    EXPECT_TRUE(state().isLoadOverdue);
    EXPECT_EQ(banner(), HomeNotices::LoadFailed);

    // The answer comes after all: the account shows and the notice goes.
    backend.setStall("/subscription/{id}", false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_EQ(state().status, SubscriptionInfoStatus::loaded);
    EXPECT_FALSE(state().isLoadOverdue);
    EXPECT_NE(banner(), HomeNotices::LoadFailed);
    // A load that answers in time is never told overdue, however long the app runs after it.
    awaitTask(cubit.initializeActualSubscriptionInfo());
    // Twice the limit would set off a timer left over from either of the finished loads.
    clock.clock.advance(SubscriptionInfoCubit::kLoadOverdue * 2);
    testsupport::runUntilIdle();
    EXPECT_FALSE(state().isLoadOverdue);
}

// Two days or fewer count as expiring, at most once per day of the server's calendar.
TEST_F(SubscriptionInfoCubitTest, ExpiringPopupAtMostOncePerServerDay) {
    struct Case {
        const char* what;
        Record record;
        bool expiring;
    } cases[] = {
        {"two days left", {.expiresIn = 2 * kDay}, true},
        {"three days left", {.expiresIn = 3 * kDay}, false},
        {"an ended plan has 0 days", {.status = "expired", .expiresIn = -5 * kDay}, true},
        {"a demo plan never", {.expiresIn = kDay / 2, .plan = "demo3days"}, false},
    };
    for (const Case& c : cases) {
        // An old date is stored before each row, so a popup already shown cannot be what makes a
        // row false.
        awaitTask(popupStorage.saveExpiringSubscriptionShownDate("1999-01-01"));
        serve(c.record);
        awaitTask(cubit.initializeActualSubscriptionInfo());
        EXPECT_EQ(awaitTask(cubit.checkIsSubscriptionExpiring()), c.expiring) << c.what;
    }

    // One day and one hour rounds up to 2, just inside the limit.
    serve({.expiresIn = kDay + 3600});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    EXPECT_TRUE(awaitTask(cubit.checkIsSubscriptionExpiring()));
    awaitTask(cubit.saveExpiringSubscriptionLastShownDay());
    EXPECT_FALSE(awaitTask(cubit.checkIsSubscriptionExpiring())) << "shown today";

    // The device clock moving on changes nothing; the server's next day does.
    clock.clock.advance(std::chrono::hours(48));
    EXPECT_FALSE(awaitTask(cubit.checkIsSubscriptionExpiring()));
    // An hour of the plan remains after this step, so it is still close to its end; what changes
    // the answer is that the stored day is no longer the server's current one.
    cubit.saveTestServerTime(kServerNow + kDay);
    EXPECT_TRUE(awaitTask(cubit.checkIsSubscriptionExpiring()));
}

// The shown flag suppresses the popup for one ending only. Loading an active record clears it, so
// a later ending is announced again.
TEST_F(SubscriptionInfoCubitTest, EndedPopupComesBackAfterTheNextActiveRecord) {
    serve({.status = "expired", .expiresIn = -kDay});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    EXPECT_TRUE(awaitTask(cubit.checkIsSubscriptionEnded()));
    awaitTask(cubit.saveIsEndSubscriptionPopupShown(true));
    EXPECT_FALSE(awaitTask(cubit.checkIsSubscriptionEnded()));

    serve({});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    // The stored flag is polled instead of being expected as soon as the load returns. The ended
    // record must not be served before it is cleared, or the final check could still read the old
    // value.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return !prefs.values.value(PopupStorage::kEndSubscriptionShown).toBool(); }));
    serve({.status = "expired", .expiresIn = -kDay});
    awaitTask(cubit.initializeActualSubscriptionInfo());
    EXPECT_TRUE(awaitTask(cubit.checkIsSubscriptionEnded()));
}

TEST_F(SubscriptionInfoCubitTest, DeviceStatusTickSignsOutADeviceThatLeftTheAccount) {
    // The account's record is active and the device's own is expired, so `isFreePlan` shows at the
    // end which of the two is on display.
    signIn(kAccount);
    serve({.expiresIn = 30 * kDay}, kAccount);
    serve({.status = "expired"}, kDevice);
    awaitTask(cubit.initializeActualSubscriptionInfo(true));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cubit.isStatusCheckRunning(); }));
    EXPECT_TRUE(state().isRegisteredUser);

    // Still a member: a tick changes nothing.
    const int before = subscriptionRequests(kAccount);
    clock.clock.advance(SubscriptionInfoCubit::kStatusCheckInterval);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return backend.requests("GET", "/subaccount/" + kAccount).size() == 1; }));
    // The list cannot be fetched: nothing changes either.
    backend.setReply("GET", "/subaccount/{account}", repotest::Reply::text("down", 500));
    clock.clock.advance(SubscriptionInfoCubit::kStatusCheckInterval);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return logged("subscription_info_cubit checkDeviceStatus error: "); }));
    EXPECT_EQ(awaitTask(deviceInfo.getAccountId()), kAccount);
    EXPECT_EQ(subscriptionRequests(kAccount), before);

    // Removed from the account: signed out and shown as this device.
    backend.reset();
    devices = {"someoneelse"};
    clock.clock.advance(SubscriptionInfoCubit::kStatusCheckInterval);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return state().accountId == kDevice; }));
    EXPECT_EQ(awaitTask(deviceInfo.getAccountId()), std::nullopt);
    EXPECT_TRUE(state().isFreePlan);
    EXPECT_FALSE(state().isRegisteredUser);

    // The next tick finds no account and stops the timer.
    clock.clock.advance(SubscriptionInfoCubit::kStatusCheckInterval);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !cubit.isStatusCheckRunning(); }));
}

// The accepted state follows the backend's answer: a 503 gives false, leaves the state as it was
// and writes a log line. Once the forced reply is gone, the same call succeeds.
TEST_F(SubscriptionInfoCubitTest, AcceptTosIsTrueOnlyWhenTheBackendTookIt) {
    backend.setReply("POST", "/accept-tos/{user}", repotest::Reply::text("busy", 503));
    EXPECT_FALSE(awaitTask(cubit.acceptTos()));
    EXPECT_FALSE(state().acceptedTos);
    EXPECT_TRUE(logged("subscription_info_cubit acceptTos error: "));

    backend.reset();
    EXPECT_TRUE(awaitTask(cubit.acceptTos()));
    EXPECT_TRUE(state().acceptedTos);
}

TEST_F(SubscriptionInfoCubitTest, TrafficRefreshKeepsThePaidPlansGeneralTraffic) {
    awaitTask(cubit.initializeActualSubscriptionInfo());
    // The expectation about the tick holds for a paid plan, so the test stops here if the default
    // record is not one.
    ASSERT_FALSE(state().isFreePlan);
    awaitTask(cubit.initTrafficInfo());
    ASSERT_TRUE(state().trafficInfo && state().whiteListTrafficInfo);
    EXPECT_TRUE(cubit.isTrafficTimerRunning());
    // Counts general and white-list requests together, as they share a path and differ only in the
    // `wl` query value.
    const auto general = [&] { return backend.requests("GET", "/used-data/" + kDevice).size(); };
    const qsizetype afterInit = general();

    clock.clock.advance(SubscriptionInfoCubit::kTrafficInterval);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return general() == afterInit + 1; }));
    int generalOnly = 0;
    // The loop covers the whole test, including the requests made by `initTrafficInfo`. The single
    // `wl=0` request is that first one, so the extra request from the tick must have been for the
    // white list.
    for (const auto& r : backend.requests("GET", "/used-data/" + kDevice))
        if (r.query.queryItemValue("wl") == "0") ++generalOnly;
    EXPECT_EQ(generalOnly, 1) << "a paid plan fetches only the white-list traffic on a tick";

    // Closing has to stop both timers, or a later tick would poll for a cubit that is finished.
    cubit.close();
    EXPECT_FALSE(cubit.isTrafficTimerRunning());
    EXPECT_FALSE(cubit.isStatusCheckRunning());
}

TEST_F(SubscriptionInfoCubitTest, PausedPollsWaitAndCatchUpOnceOnResume) {
    signIn(kAccount);
    serve({.expiresIn = 30 * kDay}, kAccount);
    serve({.status = "expired"}, kDevice);
    awaitTask(cubit.initializeActualSubscriptionInfo(true));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cubit.isStatusCheckRunning(); }));
    awaitTask(cubit.initTrafficInfo());
    ASSERT_TRUE(cubit.isTrafficTimerRunning());
    // Matches by prefix, so traffic asked for under any id is counted.
    const auto traffic = [&] {
        qsizetype asked = 0;
        for (const auto& request : backend.requests())
            if (request.path.startsWith("/used-data/")) ++asked;
        return asked;
    };
    const auto devicesAsked = [&] {
        return backend.requests("GET", "/subaccount/" + kAccount).size();
    };
    const qsizetype trafficBefore = traffic();

    // Paused: no timer runs, however long it stays so.
    cubit.setPollsPaused(true);
    EXPECT_FALSE(cubit.isStatusCheckRunning());
    EXPECT_FALSE(cubit.isTrafficTimerRunning());
    // Five intervals are missed on purpose: the resume below must still ask for the device list
    // once, not five times.
    clock.clock.advance(5 * SubscriptionInfoCubit::kTrafficInterval);
    testsupport::runUntilIdle();
    EXPECT_EQ(traffic(), trafficBefore);
    EXPECT_EQ(devicesAsked(), 0);

    // Resumed after more than a minute: each poll runs once at once, then every minute again.
    cubit.setPollsPaused(false);
    // The device list is compared exactly, the traffic only as more than before, because one
    // traffic poll may take more than one request.
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return devicesAsked() == 1 && traffic() > trafficBefore; }));
    const qsizetype trafficResumed = traffic();
    EXPECT_TRUE(cubit.isStatusCheckRunning());
    EXPECT_TRUE(cubit.isTrafficTimerRunning());
    // One advance has to make both polls due, so this relies on the status check's interval being
    // no longer than the traffic one.
    clock.clock.advance(SubscriptionInfoCubit::kTrafficInterval);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return devicesAsked() == 2 && traffic() > trafficResumed; }));

    // A short pause catches up nothing: the timers just start again.
    cubit.setPollsPaused(true);
    // Ten seconds is less than an interval, so nothing fell due during the pause and neither count
    // may rise.
    clock.clock.advance(10s);
    const qsizetype trafficShort = traffic();
    cubit.setPollsPaused(false);
    testsupport::runUntilIdle();
    EXPECT_EQ(devicesAsked(), 2);
    EXPECT_EQ(traffic(), trafficShort);
    EXPECT_TRUE(cubit.isStatusCheckRunning());
    EXPECT_TRUE(cubit.isTrafficTimerRunning());

    // Closed while paused: nothing starts again.
    cubit.setPollsPaused(true);
    // Closing wins over resuming: lifting the pause afterwards must not bring the timers back.
    cubit.close();
    cubit.setPollsPaused(false);
    EXPECT_FALSE(cubit.isStatusCheckRunning());
    EXPECT_FALSE(cubit.isTrafficTimerRunning());
}

TEST_F(SubscriptionInfoCubitTest, TrafficTimerStartedWhilePausedWaitsForTheResume) {
    awaitTask(cubit.initializeActualSubscriptionInfo());
    cubit.setPollsPaused(true);
    // The pause holds back the timer, not the first fetch: the traffic figures are there at once,
    // and the timer starts when the pause is lifted.
    awaitTask(cubit.initTrafficInfo());
    ASSERT_TRUE(state().trafficInfo);
    EXPECT_FALSE(cubit.isTrafficTimerRunning());
    cubit.setPollsPaused(false);
    EXPECT_TRUE(cubit.isTrafficTimerRunning());
}

// Edits change the shown quests at once and then start a reload in the background. Without quests
// there is nothing to edit, so no request goes out either.
TEST_F(SubscriptionInfoCubitTest, QuestEditsNeedQuestsAndReload) {
    cubit.incrementDaysSeries();
    cubit.markQuestChallengeIsCompleted(QuestChallenge::feedback);
    EXPECT_EQ(subscriptionRequests(kDevice), 0) << "no quests, nothing happens";

    // Passing `true` makes this an account change, the kind of load that brings the quests the
    // edits need.
    awaitTask(cubit.initializeActualSubscriptionInfo(true));
    cubit.incrementDaysSeries();
    EXPECT_EQ(state().questsInfo->rollSeriesDays, 4);
    cubit.markQuestChallengeIsCompleted(QuestChallenge::feedback);
    EXPECT_FALSE(state().questsInfo->isFeedbackAvailable);
    // Both reloads are under way at once and share one request.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return subscriptionRequests(kDevice) >= 2; }));
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return state().status == SubscriptionInfoStatus::loaded; }));
    // The backend's record never changed, so these values survive only because a plain reload
    // leaves the quests alone.
    EXPECT_EQ(state().questsInfo->rollSeriesDays, 4);
    EXPECT_FALSE(state().questsInfo->isFeedbackAvailable);
}

// The payment page's controller, driven as the page drives it, without starting the web engine:
// what it loads, its title and loading state, the permission answers and its end.
TEST_F(SubscriptionInfoCubitTest, WebViewControllerLoadsOnlyWebPagesAnswersPermissionsAndEnds) {
    using Feature = WindowsWebViewController::Feature;
    testsupport::ScopedPopupRequester popupHost;
    QList<PopupRequest> asked;
    QVariant answer;
    // Plays the part of the user: each popup request is recorded and then closed with whatever
    // `answer` holds at that moment.
    QObject::connect(
        &*popupHost, &PopupRequester::popupRequested, &*popupHost,
        [&](const PopupRequest& request) {
            asked << request;
            PopupRequester* requester = &*popupHost;
            // The reply is queued, not called directly, so it arrives after the signal has
            // returned to the code that asked, as an answer from a real popup would.
            QMetaObject::invokeMethod(
                requester,
                [requester, id = request.id, answer] { requester->popupClosed(id, answer); },
                Qt::QueuedConnection);
        });
    WindowsWebViewController page(cubit);
    // The spy is never cleared, so its count runs through the whole test: 4 refused addresses,
    // then 1 failed load, then 1 step back make 6.
    QSignalSpy closes(&page, &WindowsWebViewController::closeRequested);
    QSignalSpy answers(&page, &WindowsWebViewController::permissionAnswered);

    // Local files, scripts, system settings links and an empty address are all turned down. Each
    // leaves the address empty, never enters loading and asks for the page to be closed.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ms-settings:", ""}) {
        page.initialize(QString::fromLatin1(refused));
        EXPECT_TRUE(page.url().isEmpty()) << refused;
        EXPECT_FALSE(page.isLoading()) << refused;
    }
    EXPECT_EQ(closes.size(), 4);

    const QUrl pay(QStringLiteral("https://pay.test/order?id=1"));
    page.initialize(pay.toString());
    EXPECT_EQ(page.url(), pay);
    EXPECT_TRUE(page.isLoading());
    page.onLoadingChanged(int(WindowsWebViewController::LoadStatus::succeeded));
    EXPECT_FALSE(page.isLoading());
    // Until a page names itself, the engine may offer its address without the scheme as the title.
    // That is replaced by a single space.
    page.onTitleChanged(QStringLiteral("pay.test/order?id=1"), pay);
    EXPECT_EQ(page.title(), " ") << "an address is no title";
    page.onTitleChanged(QStringLiteral("Payment"), pay);
    EXPECT_EQ(page.title(), "Payment");
    page.onLoadingChanged(int(WindowsWebViewController::LoadStatus::failed));
    EXPECT_EQ(closes.size(), 5) << "a failed load ends the page";

    // Devices are refused at once, without a question; notifications are asked for.
    page.onPermissionRequested(pay, int(Feature::mediaVideoCapture));
    ASSERT_EQ(answers.size(), 1);
    // The signal's third argument is whether permission was granted.
    EXPECT_FALSE(answers[0][2].toBool());
    EXPECT_TRUE(asked.isEmpty());
    // An invalid value is what arrives when the popup is closed without a choice, and it counts as
    // a refusal.
    for (const QVariant& given : {QVariant(QStringLiteral("allow")), QVariant()}) {
        answer = given;
        const qsizetype before = answers.size();
        page.onPermissionRequested(pay, int(Feature::notifications));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return answers.size() == before + 1; }));
        EXPECT_EQ(asked.last().component, PopupNames::kWebViewPermissionPopup);
        EXPECT_EQ(answers.last()[2].toBool(), given.isValid()) << given.toString().toStdString();
    }

    // Back reloads the subscription (a payment may have gone through) and ends the page.
    serve({.expiresIn = 20 * kDay});
    const int requestsBefore = subscriptionRequests(kDevice);
    // The close request is checked right after the call, while the reload is waited for: leaving
    // the page does not depend on the backend's answer.
    page.back();
    EXPECT_EQ(closes.size(), 6);
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return subscriptionRequests(kDevice) > requestsBefore; }));
}

}  // namespace

/*
 * Runs the sequence of start popups against fake holders and a fake popup host, and compares one
 * flat log of what happened, in order. The holders answer from plain fields and log the calls that
 * matter; the host logs the popups it is asked to open and closes them a turn later. A step that
 * waits for its popup shows up as an open line followed by a closed line, while a step that does
 * not wait has no closed line. The tests cover the full order, skipped steps, failures, a missing
 * host and a view that disappears midway.
 */
#include "presentation/bloc/popup/start_popup_sequence.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "log_lines.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/update/update_app_state.h"
#include "scoped_popup_requester.h"

namespace {

using testsupport::awaitTask;

// The server time the fake subscription reports; it comes back in the notifications log line,
// which proves that this clock is the one passed on.
constexpr qint64 kStartNow = 1773144000;

// What the holders say at this start, and a record of what the sequence asked of them.
class FakeHolders : public StartPopupHolders {
public:
    // The defaults describe a start with nothing due: a later launch, a registered user with an
    // active paid plan, and the end popup already shown. A test sets just the fields that differ.
    qint64 launch = 2;
    bool firstDemoDay = false;
    bool freePlan = false;
    bool limitExceeded = false;
    bool registered = true;
    bool recurring = false;
    bool active = true;
    bool demo = false;
    std::optional<PromoPopupType> promo;
    bool expiring = false;
    bool endShown = true;
    bool hasPlan = true;
    QList<NotificationModel> notificationList;
    bool failNotifications = false;
    bool shouldUpdate = false;
    bool updateShown = false;
    bool subscriptionLoaded = true;
    bool failSaves = false;  // a full disk

    // Borrowed from the test and null until set; it has to point at a list before the sequence
    // runs, since the logging overrides below write through it.
    QStringList* log = nullptr;

    qint64 launchCount() override { return launch; }
    SubscriptionInfoState subscription() override {
        SubscriptionInfoState state;
        state.isFirstDemoDay = firstDemoDay;
        state.isFreePlan = freePlan;
        state.isRegisteredUser = registered;
        state.isRecurring = recurring;
        state.isStatusActive = active;
        state.isDemo = demo;
        state.serverTime = kStartNow;
        if (hasPlan) {
            SubscriptionPlanModel plan;
            plan.callback = QStringLiteral("premium30days");
            state.plan = plan;
        }
        TrafficInfoModel traffic;
        traffic.isLimitExceeded = limitExceeded;
        state.trafficInfo = traffic;
        return state;
    }
    QCoro::Task<bool> waitForLoadedSubscription() override { co_return subscriptionLoaded; }
    QCoro::Task<std::optional<PromoPopupType>> promoPopupType(bool isFree,
                                                              bool isRegistered) override {
        *log << QStringLiteral("promo?%1%2").arg(int(isFree)).arg(int(isRegistered));
        co_return promo;
    }
    void openSignInForPromotion() override { *log << QStringLiteral("sign-in screen"); }
    QCoro::Task<bool> isSubscriptionExpiring() override { co_return expiring; }
    QCoro::Task<> saveExpiringSubscriptionShown() override {
        *log << QStringLiteral("save expiring day");
        // Thrown after the log line, so the log shows that the save was tried even when it fails.
        if (failSaves) throw AppException(QStringLiteral("preference \"expiring\" was not saved"));
        co_return;
    }
    QCoro::Task<bool> isEndSubscriptionPopupShown() override { co_return endShown; }
    QCoro::Task<> saveEndSubscriptionPopupShown() override {
        *log << QStringLiteral("save end shown");
        if (failSaves) throw AppException(QStringLiteral("preference \"end\" was not saved"));
        co_return;
    }
    QCoro::Task<QList<NotificationModel>> notifications(qint64 serverTime) override {
        *log << QStringLiteral("notifications@%1").arg(serverTime);
        if (failNotifications) throw AppException(QStringLiteral("no notifications"));
        const QList<NotificationModel> list = notificationList;
        co_return list;
    }
    UpdateAppState update() override {
        UpdateAppState state;
        state.shouldUpdate = shouldUpdate;
        state.isPopupShown = updateShown;
        return state;
    }
    QCoro::Task<> checkRating() override {
        *log << QStringLiteral("rating");
        co_return;
    }
};

NotificationModel notice(qint64 id, const QString& type, bool clickMandatory = false) {
    NotificationModel n;
    n.id = id;
    n.type = type;
    n.isClickMandatory = clickMandatory;
    return n;
}

// The app root's popup host: logs every popup it is asked for and closes each one on the next
// turn of the event loop; "closed" is logged when a waiting step is told.
class FakePopupHost {
public:
    // Listens through m_context, so both connections and a close still waiting in its timer end
    // with the host. The log is borrowed and must outlive it.
    FakePopupHost(PopupRequester& requester, QStringList& log) : m_log(log) {
        QObject::connect(
            &requester, &PopupRequester::popupRequested, &m_context,
            [this, &requester](const PopupRequest& request) {
                QString line = QStringLiteral("open ") + request.component;
                const QString mode = request.arguments.value("mode").toString();
                if (!mode.isEmpty()) line += QStringLiteral("(") + mode + ")";
                const QVariant n = request.arguments.value("notification");
                if (n.isValid())
                    line += QStringLiteral(" #%1").arg(n.value<NotificationModel>().id);
                // A missing option counts as dismissible, so "fixed" appears when the request
                // explicitly forbids dismissal.
                if (!request.options.value("isDismissible", true).toBool())
                    line += QStringLiteral(" fixed");
                m_log << line;
                // The finished signal carries nothing but the id, so the name is kept here for the
                // closed line.
                m_names.insert(request.id, request.component);
                // Closing inside the signal handler would end the popup before the request call
                // has returned to the step that made it; the zero timer puts the close off until
                // that step can be waiting.
                QTimer::singleShot(0, &m_context,
                                   [&requester, id = request.id] { requester.popupClosed(id); });
            });
        QObject::connect(&requester, &PopupRequester::popupFinished, &m_context, [this](int id) {
            m_log << QStringLiteral("closed ") + m_names.value(id);
        });
    }

private:
    QStringList& m_log;
    QHash<int, QString> m_names;
    // Declared last and so destroyed first: the connections are cut before the names they use are
    // gone.
    QObject m_context;
};

class StartPopupSequenceTest : public ::testing::Test {
protected:
    StartPopupSequenceTest() { holders.log = &log; }

    // The host lives for this one run, so a second call in the same test does not log popups
    // twice. The result is a copy of the log, which the table test clears between its cases.
    QStringList runWithHost() {
        FakePopupHost host(*requester, log);
        awaitTask(sequence.run());
        return log;
    }

    testsupport::ScopedPopupRequester requester;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    QStringList log;
    FakeHolders holders;
    // Works on this very holders object, so fields changed later, or a whole new value assigned to
    // it, take effect at the next run.
    StartPopupSequence sequence{logger, holders};
};

// Makes the steps due together, so the expected list is the order itself. The expiring day and the
// end flag are saved after their popups close, not when they open, and the traffic, promotion and
// update popups are not waited for.
TEST_F(StartPopupSequenceTest, EveryStepDueRunsInOrderAndWaitsWhereItShould) {
    holders.launch = 1;
    holders.firstDemoDay = true;
    holders.freePlan = true;
    holders.limitExceeded = true;
    holders.registered = false;
    holders.promo = PromoPopupType::countingGigabytes;
    holders.expiring = true;
    holders.active = false;
    holders.endShown = false;
    // The type picks the popup and its mode: referral and referee_payment open
    // ApplyPromocodePopup, fixed even though their click is not mandatory, while info and promo
    // open NotificationPopup, fixed for 8 and dismissible for 10. They open one at a time, in list
    // order.
    holders.notificationList = {notice(7, "referral"), notice(8, "info", true),
                                notice(9, "referee_payment"), notice(10, "promo")};
    holders.shouldUpdate = true;

    // The digits in promo?10 are the free plan and registered flags: free, not registered.
    EXPECT_EQ(runWithHost(), (QStringList{
                                 "open StartDemoPopup",
                                 "closed StartDemoPopup",
                                 "open ReachTrafficLimitPopup",
                                 "promo?10",
                                 "open StopCountingTrafficPopup",
                                 "open SubscriptionExpiringPopup",
                                 "closed SubscriptionExpiringPopup",
                                 "save expiring day",
                                 "open EndSubscriptionPopup",
                                 "closed EndSubscriptionPopup",
                                 "save end shown",
                                 QStringLiteral("notifications@%1").arg(kStartNow),
                                 "open ApplyPromocodePopup(friendSubscribed) #7 fixed",
                                 "closed ApplyPromocodePopup",
                                 "open NotificationPopup #8 fixed",
                                 "closed NotificationPopup",
                                 "open ApplyPromocodePopup(friendUsedPromocode) #9 fixed",
                                 "closed ApplyPromocodePopup",
                                 "open NotificationPopup #10",
                                 "closed NotificationPopup",
                                 "open UpdateAppPopup fixed",
                                 "rating",
                             }));
}

// Some popups need two conditions, and the rows meet one at a time: the demo popup takes both the
// first launch and the first demo day, the limit popup both an exceeded limit and a free plan.
TEST_F(StartPopupSequenceTest, StepsThatAreNotDueAreSkipped) {
    const QString notifications = QStringLiteral("notifications@%1").arg(kStartNow);
    const struct {
        const char* name;
        std::function<void(FakeHolders&)> given;
        QStringList expected;
    } cases[] = {
        {"nothing due", [](FakeHolders&) {}, {"promo?01", notifications, "rating"}},
        {"first demo day on a later launch",
         [](FakeHolders& h) { h.firstDemoDay = true; },
         {"promo?01", notifications, "rating"}},
        {"first launch, not a first demo day",
         [](FakeHolders& h) { h.launch = 1; },
         {"promo?01", notifications, "rating"}},
        {"over the limit on a paid plan",
         [](FakeHolders& h) { h.limitExceeded = true; },
         {"promo?01", notifications, "rating"}},
        {"sign-in promotion",
         [](FakeHolders& h) {
             // Sign-in is opened as a screen through the holders, so the popup host logs nothing
             // and the sequence goes straight on.
             h.registered = false;
             h.promo = PromoPopupType::auth;
         },
         {"promo?00", "sign-in screen", notifications, "rating"}},
        {"recommend promotion",
         [](FakeHolders& h) { h.promo = PromoPopupType::recommend; },
         {"promo?01", "open RecommendPopup", notifications, "rating"}},
        {"expiring recurring subscription",
         [](FakeHolders& h) {
             // A recurring subscription gets its own popup in place of SubscriptionExpiringPopup,
             // yet the day is saved the same way.
             h.expiring = true;
             h.recurring = true;
         },
         {"promo?01", "open RecurringActivePopup", "closed RecurringActivePopup",
          "save expiring day", notifications, "rating"}},
        {"ended, popup shown before",
         [](FakeHolders& h) {
             h.active = false;
             h.endShown = true;
         },
         {"promo?01", notifications, "rating"}},
        // The ended popup names the plan: without one it would be an empty box, and it stays
        // due (its flag untouched).
        {"ended, no plan known",
         [](FakeHolders& h) {
             h.active = false;
             h.endShown = false;
             h.hasPlan = false;
         },
         {"promo?01", notifications, "rating"}},
        {"ended demo",
         [](FakeHolders& h) {
             // An inactive demo does not count as an ended subscription, so the popup is skipped
             // and its flag stays unsaved.
             h.active = false;
             h.demo = true;
             h.endShown = false;
         },
         {"promo?01", notifications, "rating"}},
        {"a failed subscription load says nothing about the user's subscription",
         [](FakeHolders& h) {
             // What an unloaded state holds: no plan, inactive, a free plan, no days left.
             h.subscriptionLoaded = false;
             // These fields made popups due in other cases, yet here even the promotion and the
             // notifications are not asked for. The update and the rating do not depend on the
             // subscription and still run.
             h.launch = 1;
             h.firstDemoDay = true;
             h.freePlan = true;
             h.limitExceeded = true;
             h.promo = PromoPopupType::recommend;
             h.expiring = true;
             h.active = false;
             h.endShown = false;
             h.notificationList = {notice(7, "info")};
             h.shouldUpdate = true;
         },
         {"open UpdateAppPopup fixed", "rating"}},
        {"update popup shown already",
         [](FakeHolders& h) {
             h.shouldUpdate = true;
             h.updateShown = true;
         },
         {"promo?01", notifications, "rating"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        FakeHolders fresh;
        // The assignment below copies this pointer too; without it the holders would lose the log,
        // and the first logged call would write through null.
        fresh.log = &log;
        c.given(fresh);
        holders = fresh;
        EXPECT_EQ(runWithHost(), c.expected);
    }
}

// The notifications fail after the promotion question and before the update step. The update is
// due, so its absence and that of the rating show that the rest was dropped.
TEST_F(StartPopupSequenceTest, AFailureEndsTheSequenceAndIsLogged) {
    holders.failNotifications = true;
    holders.shouldUpdate = true;
    EXPECT_EQ(runWithHost(),
              (QStringList{"promo?01", QStringLiteral("notifications@%1").arg(kStartNow)}));
    EXPECT_TRUE(testsupport::logged(logger, "screen_home _showStartPopups error: "));
    EXPECT_TRUE(testsupport::logged(logger, "no notifications"));
}

// That a popup was shown is only remembered: a disk that refuses it ends nothing after it.
TEST_F(StartPopupSequenceTest, AShownPopupTheDiskRefusesToRememberEndsNothing) {
    holders.failSaves = true;
    holders.expiring = true;
    holders.active = false;
    holders.endShown = false;
    holders.notificationList = {notice(8, "info")};
    holders.shouldUpdate = true;
    EXPECT_EQ(runWithHost(), (QStringList{
                                 "promo?01",
                                 "open SubscriptionExpiringPopup",
                                 "closed SubscriptionExpiringPopup",
                                 "save expiring day",
                                 "open EndSubscriptionPopup",
                                 "closed EndSubscriptionPopup",
                                 "save end shown",
                                 QStringLiteral("notifications@%1").arg(kStartNow),
                                 "open NotificationPopup #8",
                                 "closed NotificationPopup",
                                 "open UpdateAppPopup fixed",
                                 "rating",
                             }));
    // One entry per refused save, in the order of the steps, so the second save was tried although
    // the first had failed.
    const QStringList errors = testsupport::logMessages(logger, "error");
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("screen_home _showStartPopups error: "));
    EXPECT_TRUE(errors[0].contains("\"expiring\" was not saved"));
    EXPECT_TRUE(errors[1].contains("\"end\" was not saved"));
}

// No host listens to the requester here. Not even the promotion question or the rating is logged,
// so the sequence gives up before its first step instead of waiting for popups that nobody would
// close.
TEST_F(StartPopupSequenceTest, WithoutAPopupHostNothingRuns) {
    holders.launch = 1;
    holders.firstDemoDay = true;
    holders.expiring = true;
    holders.active = false;
    holders.endShown = false;
    awaitTask(sequence.run());
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
}

TEST_F(StartPopupSequenceTest, AViewThatGoesAwayStopsTheSequence) {
    holders.launch = 1;
    holders.firstDemoDay = true;
    holders.shouldUpdate = true;
    auto view = std::make_unique<QObject>();
    // Connected before the lambda that destroys the view, and Qt calls slots in connection order,
    // so the opening is logged first.
    FakePopupHost host(*requester, log);
    // The home screen goes while the first popup is open.
    QObject::connect(&*requester, &PopupRequester::popupRequested,
                     [&view](const PopupRequest&) { view.reset(); });
    awaitTask(sequence.run(view.get()));
    // The open popup is still waited for; after that neither the promotion question nor the due
    // update follows, because the view is gone.
    EXPECT_EQ(log, (QStringList{"open StartDemoPopup", "closed StartDemoPopup"}));
}

}  // namespace

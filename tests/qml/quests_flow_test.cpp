// The wheel's draw, countdown and prize popup, and the task claims, over the whole app logic
// and the local backend, on virtual time; the quests page's close lock in the app root.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <cmath>
#include <memory>

#include "home_start_up.h"
#include "app_harness.h"
#include "app_root_window.h"
#include "chat_routes.h"
#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "data/repositories/chat_repository.h"
#include "function_link_launcher.h"
#include "manual_clock.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "core/utils/services/platform_service.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/quests/quests_rewards.h"
#include "presentation/screens/quests/quests_wheel.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using namespace std::chrono_literals;
using devbackend::Reply;
using testsupport::awaitTask;
using testsupport::findVisible;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// Drives the quest logic with no window. The popup host is attached by hand, so tests play the
// user by closing router entries directly and read the outcome from the two cubits and the
// backend's request log.
class QuestsFlowTest : public ::testing::Test {
protected:
    // gtest's ASSERT macros return from the function and so cannot stand in a constructor; a prize
    // list that never arrives is therefore only recorded as a failure, and the test body still
    // runs.
    QuestsFlowTest() {
        router.attachPopupHost();
        router.go(QStringLiteral("/home"));
        // As at a sign-in: the quest flags come from the backend.
        awaitTask(subscription.initializeActualSubscriptionInfo(true));
        // The prize list is asked for as soon as the holder is first used.
        EXPECT_TRUE(pumpUntil([&] { return !quests.state().itemList.isEmpty(); }));
    }
    // The body of a destructor runs before the members go, so the router behind the reference
    // still exists here; the harness that owns it is torn down afterwards.
    ~QuestsFlowTest() override { router.detachPopupHost(); }

    // Names come in stack order, bottom to top, with pages left out. Comparing the result with a
    // one-name list thus checks two things at once: that popup is open and no other popup is.
    QStringList popups() const {
        QStringList names;
        for (const RouterEntry& entry : router.stack())
            if (entry.isPopup) names << entry.routeName;
        return names;
    }
    // Counts the requests sent, whatever the backend answered, so a refused claim counts too. The
    // user part of the path is ignored, and the slash before the code keeps a code from matching
    // the tail of a longer one: "subscribe" would not count "tg_subscribe".
    int claims(const QString& code) const {
        int count = 0;
        for (const devbackend::Request& r : app.backend.requests())
            if (r.method == u"POST" && r.path.startsWith(u"/quests/claim/") &&
                r.path.endsWith(u'/' + code))
                ++count;
        return count;
    }
    // Lets virtual time pass in frames, with the event loop turning between them (replies).
    void play(std::chrono::milliseconds span) {
        // Steps are whole frames, so a span is rounded up: 1000 ms takes 63 steps and moves the
        // clock 1008 ms, while 8000 ms is exactly 500 steps. One single large advance would give
        // replies no turn of the event loop in between.
        for (auto passed = 0ms; passed < span; passed += 16ms) {
            time.clock.advance(16ms);
            QCoreApplication::processEvents();
        }
    }

    // Declaration order matters: the references below are looked up in the service locator while
    // the members are being built, so the harness has to come first. Destruction runs in reverse,
    // which ends the manual clock before the harness.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    ScopedManualClock time;
    AppRouter& router = sl.get<AppRouter>();
    QuestsCubit& quests = sl.get<QuestsCubit>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
};

// The lock is the isWheelSpinning flag in the cubit, which lives longer than the flow that sets
// it. A flow that ended without clearing it would leave the flag set for good, so each way out is
// tried: a won prize, a failed roll and the destruction of the flow in mid-spin.
TEST_F(QuestsFlowTest, TheSpinningLockIsReleasedOnEveryPath) {
    const QString roll = QStringLiteral("/quests/{user}/roll");
    const struct {
        const char* name;
        std::optional<Reply> reply;  // none: the backend's own draw (a discount first)
        bool closeViewMidSpin;
        QString prize;
    } cases[] = {
        {"won", std::nullopt, false, "discount10"},
        {"failed roll", Reply::json(QJsonObject{{"detail", "boom"}}, 500), false, "nothing"},
        {"view closed mid-spin", std::nullopt, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) app.backend.setReply("GET", roll, *c.reply);
        // The cubit is shared by the cases. A prize left from the one before would satisfy the
        // wait for dailyPrize below at once, before the new roll was answered.
        quests.clearDailyPrize();
        // Held by pointer so that the closed-view case can destroy it in the middle of a spin.
        auto controller = std::make_unique<QuestsSpinnerFlow>(quests, true, nullptr);
        controller->spin(800);
        EXPECT_TRUE(controller->spinning());
        EXPECT_TRUE(quests.state().isWheelSpinning);
        play(1000ms);
        // The same 800 goes to spin, startOffset and targetOffset; the offsets compared in this
        // test belong together only while the three agree.
        EXPECT_GT(controller->offset(), quests_spinner::startOffset(800));

        if (c.closeViewMidSpin) {
            // Destroying the flow must release the lock at once, before any event is processed.
            // The long play that follows gives a late roll answer or a leftover timer the time to
            // set the lock again or open the prize popup, and neither may happen.
            controller.reset();
            EXPECT_FALSE(quests.state().isWheelSpinning);
            play(8000ms);
            EXPECT_FALSE(quests.state().isWheelSpinning);
            EXPECT_TRUE(popups().isEmpty());
            continue;
        }

        // The minimum spin, the answer, the deceleration and the moment the won cards show.
        play(3000ms);
        // The answer arrives through the event loop, not at a fixed virtual time, so it is awaited
        // before the next 3 seconds are played. A failed roll also ends with a prize, the one
        // whose callback is "nothing".
        ASSERT_TRUE(pumpUntil([&] { return quests.state().dailyPrize.has_value(); }));
        EXPECT_EQ(quests.state().dailyPrize->callback, c.prize);
        play(3000ms);
        EXPECT_FALSE(controller->spinning());
        EXPECT_FALSE(quests.state().isWheelSpinning);
        // The strip repeats, so the wheel may stop any number of full turns past the target. One
        // turn is the number of cards times the pitch; with 8 cards, a wheel 16 pitches beyond the
        // target leaves a remainder of 0, while one that is a single card off leaves one pitch.
        const double target = quests_spinner::targetOffset(
            int(quests.state().itemList.size()),
            quests_spinner::indexOf(quests.state().itemList, *quests.state().dailyPrize), 0, 800);
        // The won card's centre under the marker in the middle of the window.
        EXPECT_DOUBLE_EQ(std::fmod(controller->offset() - target,
                                   double(quests.state().itemList.size()) * quests_spinner::kPitch),
                         0);
        // Nothing in the test opens this popup: it follows from the spin itself, some time after
        // the lock is released, hence the wait.
        ASSERT_TRUE(
            pumpUntil([&] { return popups() == QStringList{PopupNames::kQuestsWinPopup}; }));
        router.pop();
        runUntilIdle();
        EXPECT_TRUE(popups().isEmpty());
        // The canned 500 of the failed roll must not reach the next case, where an absent reply
        // stands for the backend's own draw.
        app.backend.reset();
    }
}

// Covers the whole day's cycle: closing the prize spends the roll and adds a day to the series,
// the countdown runs for 24 hours, and its end gives the roll back and removes the prize.
TEST_F(QuestsFlowTest, ClosingThePrizePopupStartsTheCountdownAndTheEndOfItBringsTheWheelBack) {
    ASSERT_TRUE(subscription.state().questsInfo.has_value());
    const qint64 series = subscription.state().questsInfo->rollSeriesDays;
    QuestsItemModel prize = quests.state().itemList.first();
    // The prize is put into the state directly, so no spin is needed and the test does not depend
    // on which card a draw would pick.
    quests.seed(quests.state().copyWith({.dailyPrize = prize}));
    // Not called anywhere in this test, but it has to stay alive until the end, as the wheel's
    // flow does while its view is open.
    WheelOfFortuneFlow flow(quests, subscription, nullptr);

    // The task finishes only once the popup has been closed, so it is kept aside here and awaited
    // after the dismissal. Awaiting it at this point would wait for a close that nobody makes.
    auto opened = quests_rewards::openWheelPrize(prize);
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kQuestsWinPopup}; }));
    const QVariantMap arguments = router.stack().last().arguments;
    EXPECT_EQ(arguments.value("type").toString(), "discount");
    EXPECT_EQ(arguments.value("title").toString(), prize.getLocalizedType("en").toUpper());
    router.dismissPopup(router.stack().last().key);  // a click outside: the same close action
    awaitTask(std::move(opened));

    // The cubit already shows the spent roll and the extra day when the task ends; the test
    // compares with the series noted at the start, so the backend's initial number does not
    // matter.
    EXPECT_FALSE(subscription.state().questsInfo->isRollAvailable);
    EXPECT_EQ(subscription.state().questsInfo->rollSeriesDays, series + 1);
    EXPECT_TRUE(quests.state().isTimerActive);
    EXPECT_EQ(quests.state().timerValue, 24h);

    // The countdown's end: the wheel is usable again, without yesterday's prize.
    time.clock.advance(24h);
    // Exactly 24 hours in, the countdown still counts as running. It ends on the tick after that,
    // so the full length is 24 h plus 1 s.
    EXPECT_TRUE(quests.state().isTimerActive);
    time.clock.advance(1s);
    EXPECT_FALSE(quests.state().isTimerActive);
    EXPECT_TRUE(subscription.state().questsInfo->isRollAvailable);
    EXPECT_FALSE(quests.state().dailyPrize.has_value());
}

// An extension prize goes through two popups, and the draw must be counted between them, not once
// for each.
TEST_F(QuestsFlowTest, ASharedExtensionPrizeIsVerifiedAndCountsItsDrawOnce) {
    const qint64 series = subscription.state().questsInfo->rollSeriesDays;
    QuestsItemModel prize;
    // Leaves the last extension prize of the list in the variable. If the list has none, the
    // default item stays, and the assertion on its callback stops the test before an empty prize
    // is opened.
    for (const QuestsItemModel& item : quests.state().itemList)
        if (item.type == QuestsItemType::extension) prize = item;
    ASSERT_FALSE(prize.callback.isEmpty());

    auto opened = quests_rewards::openWheelPrize(prize);
    ASSERT_TRUE(pumpUntil([&] { return popups() == QStringList{PopupNames::kQuestsWinPopup}; }));
    // The share opened a link: the prize popup closes (its close action runs) and the
    // verification takes the whole window.
    router.closeEntry(router.stack().last().key, quests_rewards::kShared);
    // The one-name comparison also shows that the prize popup has gone by the time the
    // verification is up.
    ASSERT_TRUE(
        pumpUntil([&] { return popups() == QStringList{PopupNames::kShareVerificationPopup}; }));
    // The verification fills the window and cannot be dismissed, so the entry is closed with an
    // explicit result further down instead of a click outside.
    EXPECT_TRUE(router.stack().last().options.value("isFullScreen").toBool());
    EXPECT_FALSE(router.stack().last().options.value("isDismissible").toBool());
    // The roll is already spent here, while the verification is still unanswered: the close of the
    // prize popup counted it. The same two checks after the verification catch a second count,
    // which would give series + 2.
    EXPECT_FALSE(subscription.state().questsInfo->isRollAvailable);
    EXPECT_EQ(subscription.state().questsInfo->rollSeriesDays, series + 1);

    router.closeEntry(router.stack().last().key, true);  // verified, CONTINUE
    awaitTask(std::move(opened));
    EXPECT_TRUE(popups().isEmpty());
    EXPECT_EQ(subscription.state().questsInfo->rollSeriesDays, series + 1);
    EXPECT_FALSE(subscription.state().questsInfo->isRollAvailable);
}

TEST_F(QuestsFlowTest, TheSeriesRewardResetsTheSeriesOnlyAfterAVerifiedShare) {
    // Brings the series to exactly 1, whatever the backend sent. At 0 a reset could not be told
    // from a series left alone.
    subscription.resetDaysSeries();
    subscription.incrementDaysSeries();
    ASSERT_EQ(subscription.state().questsInfo->rollSeriesDays, 1);
    const struct {
        const char* name;
        QVariant prizeResult;   // what the prize popup closes with
        // An invalid QVariant is the marker for "no verification expected" and is tested with
        // isValid below. It is not the same as a verification that returns false.
        QVariant verification;  // none: no verification shown
        qint64 series;
    } cases[] = {
        {"closed without sharing", QVariant(), QVariant(), 1},
        {"shared, then verified", quests_rewards::kShared, true, 0},
    };
    // The cases build on each other: the unshared one has to leave the series at 1, because the
    // shared one starts from that value and takes it to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = quests_rewards::openSeriesReward();
        ASSERT_TRUE(
            pumpUntil([&] { return popups() == QStringList{PopupNames::kQuestsWinPopup}; }));
        const QVariantMap arguments = router.stack().last().arguments;
        // These texts are fixed for the series reward and do not come from the prize list, unlike
        // the wheel's prizes.
        EXPECT_EQ(arguments.value("type").toString(), "extension");
        EXPECT_EQ(arguments.value("title").toString(), "FREE");
        EXPECT_EQ(arguments.value("value").toString(), "1 DAY");
        router.closeEntry(router.stack().last().key, c.prizeResult);
        if (c.verification.isValid()) {
            ASSERT_TRUE(pumpUntil(
                [&] { return popups() == QStringList{PopupNames::kShareVerificationPopup}; }));
            router.closeEntry(router.stack().last().key, c.verification);
        }
        // The series is read only after the task has ended, since a verified share changes it
        // after the last popup closes.
        awaitTask(std::move(opened));
        EXPECT_EQ(subscription.state().questsInfo->rollSeriesDays, c.series);
    }
}

TEST_F(QuestsFlowTest, AnOverdueCountdownEndsOnItsFirstTick) {
    QuestsInfoModel info = *subscription.state().questsInfo;
    info = info.copyWith({.isRollAvailable = false});
    SubscriptionInfoState state = subscription.state();
    // The remaining time is a day less the time since the roll, in seconds: 86400 - 90000 = -3600.
    // The value is not clamped at zero, which is why the timer below is expected to start at -3600
    // s.
    info.rollTime = state.serverTime - 90000;  // more than a day ago
    state.questsInfo = info;
    subscription.seed(state);

    WheelOfFortuneFlow flow(quests, subscription, nullptr);
    // Starting does not look at whether the time is already up: the timer becomes active with its
    // negative value, and only the tick a second later ends it and gives the roll back.
    flow.activateTimer();
    EXPECT_TRUE(quests.state().isTimerActive);
    EXPECT_EQ(quests.state().timerValue, -3600s);
    time.clock.advance(1s);
    EXPECT_FALSE(quests.state().isTimerActive);
    EXPECT_TRUE(subscription.state().questsInfo->isRollAvailable);
}

// The guard against double presses is busy(), which is set before the first call returns. The
// second press therefore finds it set even though no event has been processed in between.
TEST_F(QuestsFlowTest, ADoublePressClaimsOnceAndAFailedClaimLeavesTheTaskOpen) {
    QuestTaskAction share(quests, subscription, nullptr);
    share.setChallenge(QuestChallenge::share);
    share.complete();
    EXPECT_TRUE(share.busy());
    share.complete();
    ASSERT_TRUE(pumpUntil([&] { return !share.busy(); }));
    EXPECT_EQ(claims("share"), 1);
    // A successful claim clears the flag in the subscription state, which is what makes the task
    // completed.
    EXPECT_FALSE(subscription.state().questsInfo->isShareAvailable);

    // A link task: the link opens once, the claim runs once, however often it is pressed.
    testsupport::FunctionLinkLauncher launcher;
    int launched = 0;
    launcher.onLaunch = [&](const QUrl&) { return ++launched, true; };
    // The guard is declared after the launcher, so it is destroyed before it. In the other order
    // the replaced seam would still be in place with its launcher already gone.
    testsupport::SeamGuard seams;
    seams.use<LinkLauncher>(launcher);
    QuestTaskAction rate(quests, subscription, nullptr);
    // The challenge name and the code in the claim request differ: "rateGoogleMaps" is claimed as
    // "google_maps", and "subscribeTg" further down as "tg_subscribe".
    rate.setChallengeName("rateGoogleMaps");
    rate.openLinkAndComplete();
    rate.openLinkAndComplete();
    // The claim is sent a second after the link has opened. That second is virtual, so without
    // this advance the action would stay busy and the wait below would fail.
    time.clock.advance(1s);
    ASSERT_TRUE(pumpUntil([&] { return !rate.busy(); }));
    EXPECT_EQ(launched, 1);
    EXPECT_EQ(claims("google_maps"), 1);

    // A refused claim leaves the task open, its button ready again.
    app.backend.setReply("POST", "/quests/claim/{user}/{code}",
                         Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    // A fresh action for another challenge, so that neither the busy flag nor the claim counts of
    // the earlier tasks play a part.
    QuestTaskAction review(quests, subscription, nullptr);
    review.setChallengeName("feedback");
    awaitTask(review.completeTask());
    // The flag changes only on a successful claim; the request was still sent, so the count below
    // is 1 and not 0.
    EXPECT_TRUE(subscription.state().questsInfo->isFeedbackAvailable);
    EXPECT_FALSE(review.busy());
    EXPECT_EQ(claims("feedback"), 1);
}

TEST_F(QuestsFlowTest, ALinkTaskLeftWithinTheSecondStaysOpen) {
    testsupport::FunctionLinkLauncher launcher;
    launcher.onLaunch = [](const QUrl&) { return true; };
    testsupport::SeamGuard seams;
    seams.use<LinkLauncher>(launcher);
    // Held by pointer so that it can be destroyed during the second between the opened link and
    // the claim, as when the user leaves the page.
    auto tg = std::make_unique<QuestTaskAction>(quests, subscription, nullptr);
    tg->setChallengeName("subscribeTg");
    tg->openLinkAndComplete();
    // Lets the link launch finish first, so that the action is destroyed while it waits for the
    // claim and not before it has begun.
    runUntilIdle();
    tg.reset();
    time.clock.advance(2s);
    runUntilIdle();
    EXPECT_EQ(claims("tg_subscribe"), 0);
    // Despite its name, the flag is true while the subscription task is still open, in the same
    // sense as the isShareAvailable and isFeedbackAvailable flags.
    EXPECT_TRUE(subscription.state().questsInfo->isSubscribedTg);
}

// Runs the quests page in the real app root window, so these tests find items by object name and
// act through clicks, the router and the cubits' state.
class QuestsPageTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    // The base class is initialised before the members, so at that point only the address of the
    // view exists. The window is first used in the body, when all members have been built.
    QuestsPageTest() : ViewDriver(&view) { view.loadRoot(); }
    ~QuestsPageTest() override {
        // The root is closed before the warnings are read, so warnings raised while the page is
        // torn down fail the test as well as those from its normal run.
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // The support chat on the local backend until the guard ends.
    [[nodiscard]] std::unique_ptr<void, void (*)(void*)> useLocalChat() {
        // Starts from the compiled settings and replaces the chat address alone; the inbox ids and
        // all other keys keep their values.
        QJsonObject settings =
            QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
        settings.insert(QStringLiteral("CHAT_LINK"), app.backend.baseUrl() + "/chat");
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        // The pointer only carries the deleter, which puts the compiled settings back and leaves
        // the fixture alone. It must not be null, because unique_ptr skips the deleter for a null
        // pointer. The caller has to keep the result: dropped at once, it would undo the change
        // before the chat is used.
        return {this, [](void*) {
                    ApiConstant::initSecretsFromText(ApiConstant::compiledSettingsText());
                }};
    }
    // The blog-link popup of the award page, opened as the user opens it.
    QQuickItem* openBlogLinksPopup() {
        // Each failed step ends in a null result, the last wait included, since popup then keeps
        // its initial null. Callers have to assert on the result before using it.
        if (!testsupport::finishHomeStartUp(router)) return nullptr;
        router.push(QStringLiteral("/ziraza_davud_azir"));
        QQuickItem* scroll = nullptr;
        if (!pumpUntil([&] { return (scroll = find("aboutZodoScroll")) != nullptr; }))
            return nullptr;
        // The second card's button, scrolled into view.
        scroll->setProperty("contentY", 400);
        click(find("aboutZodoSendLinks"));
        QQuickItem* popup = nullptr;
        pumpUntil([&] { return (popup = find("sendBlogLinksPopup")) != nullptr; });
        return popup;
    }

    // The view comes last so that it is destroyed first, while the router and the cubits that its
    // items use still exist.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    QuestsCubit& quests = sl.get<QuestsCubit>();
    testsupport::AppRootWindow view;
};

TEST_F(QuestsPageTest, ThePageRefusesToCloseWhileTheWheelSpinsAndClosesAfter) {
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    router.push(QStringLiteral("/quests"));
    ASSERT_TRUE(pumpUntil([&] { return find("questsScreen") != nullptr; }));
    ASSERT_NE(find("screenHeaderClose"), nullptr);

    // Only the flag is set; no wheel is turning. The lock depends on the state alone, so the test
    // needs neither a roll nor virtual time.
    quests.setIsSpinning(true);
    ASSERT_TRUE(pumpUntil([&] { return find("screenHeaderClose") == nullptr; }));
    // A hidden close button is not enough, as the page can also be left through the router: pop
    // has to refuse and the location has to stay the same.
    EXPECT_FALSE(router.pop());
    EXPECT_EQ(router.currentLocation(), "/quests");
    // A popup over the page still closes.
    auto popup = PlatformService::openPopup(PopupNames::kQuestsWinPopup);
    // The lock belongs to the page's own entry. With a popup on top, pop acts on the popup, so it
    // succeeds even while the wheel still spins.
    ASSERT_TRUE(pumpUntil([&] { return router.stack().last().isPopup; }));
    EXPECT_TRUE(router.pop());
    awaitTask(std::move(popup));

    quests.setIsSpinning(false);
    ASSERT_TRUE(pumpUntil([&] { return find("screenHeaderClose") != nullptr; }));
    click(find("screenHeaderClose"));
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/home"; }));
}

TEST_F(QuestsPageTest, AtRestACardStandsUnderTheMarkerAndAKeptPrizeIsThatCard) {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    // With fewer than two cards there would be no gap for the marker to stand in, and the check at
    // rest would say little.
    ASSERT_TRUE(pumpUntil([&] { return quests.state().itemList.size() >= 2; }));
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    SubscriptionInfoState info = subscription.state();
    QuestsInfoModel flags;
    // All other quest flags keep their defaults; an available roll is what puts the wheel at rest
    // instead of in a countdown. It is seeded before the page opens, so the page is built from it.
    flags.isRollAvailable = true;
    info.questsInfo = flags;
    subscription.seed(info);
    router.push(QStringLiteral("/quests"));
    ASSERT_TRUE(pumpUntil([&] { return find("questsStrip") != nullptr; }));
    // The card whose middle is under the marker's (within a pixel), or null.
    const auto cardUnderMarker = [&]() -> QQuickItem* {
        // Positions are compared in scene coordinates, so the layout has to settle first;
        // otherwise a strip still on its way to a new offset would be measured.
        settle();
        QQuickItem* marker = find("selectedItemMarker");
        if (!marker) return nullptr;
        const double middle = marker->mapToScene(QPointF(marker->width() / 2, 0)).x();
        for (QQuickItem* card : findAll("questsItem")) {
            const double cardMiddle = card->mapToScene(QPointF(card->width() / 2, 0)).x();
            if (std::abs(cardMiddle - middle) <= 1) return card;
        }
        return nullptr;
    };

    const QList<QuestsItemModel> items = quests.state().itemList;
    EXPECT_NE(cardUnderMarker(), nullptr) << "the marker stands between two cards";
    // Goes through every card, not just one, since an error in the offset may show only at the
    // first or the last place of the list.
    for (qsizetype index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(index);
        quests.seed(quests.state().copyWith({.dailyPrize = items[index]}));
        // Both conditions have to hold for the same card. A selected card standing elsewhere, or
        // the right place with an unselected card, keeps the wait going until it fails.
        ASSERT_TRUE(pumpUntil([&] {
            QQuickItem* card = cardUnderMarker();
            return card && card->property("isSelected").toBool();
        })) << "the won card is not the one under the marker";
        // The marker's triangle points at the prize without covering its value.
        QQuickItem* value =
            findVisible(findVisible(cardUnderMarker(), "questsItemValue"), "textAppLabel");
        ASSERT_NE(value, nullptr);
        // The label may be wider than its text, so the text's own box is worked out, taking it as
        // centred: a label 100 wide with a text of 60 gives a box from 20 to 80. The full label
        // would report overlaps with empty space.
        const qreal textWidth = value->property("contentWidth").toReal();
        const QRectF text =
            value->mapRectToScene(QRectF((value->width() - textWidth) / 2, 0, textWidth,
                                         value->property("contentHeight").toReal()));
        QQuickItem* triangle = find("selectedItemTriangle");
        // The drawn shape within its area (the path keeps 3 px at the sides and 6 at the top).
        const QRectF pointer =
            triangle->mapRectToScene(QRectF(3, 6, triangle->width() - 6, triangle->height() - 6));
        EXPECT_FALSE(text.intersects(pointer));
    }
    quests.clearDailyPrize();
    // Clearing the prize removes the selection but must not leave the strip between two cards.
    ASSERT_TRUE(pumpUntil([&] {
        QQuickItem* card = cardUnderMarker();
        return card && !card->property("isSelected").toBool();
    }));
}

TEST_F(QuestsPageTest, TheStoryViewerPlaysFromTheChosenStoryAndLeavesAfterTheLast) {
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    // Created after the start-up, which thus still runs on the normal clock. From here on the
    // stories advance only when the test moves the time.
    ScopedManualClock time;
    // Gives an empty string while no viewer is open, so the waits below can poll it before the
    // page exists.
    const auto text = [&] {
        QQuickItem* item = find("storyText");
        return item ? item->property("text").toString() : QString();
    };
    router.push(QStringLiteral("/story/3"));
    ASSERT_TRUE(pumpUntil([&] { return text() == QuestsTexts::storyText("3", false); }));

    // Ten seconds take the viewer on by one story, from 3 to 4, with no press.
    time.clock.advance(10s);
    ASSERT_TRUE(pumpUntil([&] { return text() == QuestsTexts::storyText("4", false); }));
    // A press in the left third goes back; elsewhere forward.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(40, 400));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(40, 400));
    ASSERT_TRUE(pumpUntil([&] { return text() == QuestsTexts::storyText("3", false); }));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(700, 400));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(700, 400));
    ASSERT_TRUE(pumpUntil([&] { return text() == QuestsTexts::storyText("4", false); }));
    // Exactly the stories that were on screen are marked as viewed. Starting at 3 must not mark
    // those before it, and going back and forth between 3 and 4 must not touch the others.
    for (const StoryModel& story : sl.get<StoryCubit>().state().stories)
        EXPECT_EQ(story.viewed, story.id == "3" || story.id == "4") << story.id.toStdString();

    time.clock.advance(30s);
    // When the last story is over the viewer leaves by itself; the test presses nothing here.
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/home"; }));
}

TEST_F(QuestsPageTest, TheSeriesFillsWithTheDaysAndOffersTheRewardOnTheSeventhOnly) {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    ASSERT_TRUE(pumpUntil([&] { return !quests.state().itemList.isEmpty(); }));
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    router.push(QStringLiteral("/quests"));
    ASSERT_TRUE(pumpUntil([&] { return find("questsScreen") != nullptr; }));
    // The fill is days / 7, capped at 1, and the claim is offered at exactly 7. The 8-day case
    // separates the two rules: the bar stays full, but the reward is no longer on offer.
    const struct {
        qint64 days;
        double filled;
        bool claim;
    } cases[] = {{0, 0, false}, {3, 3.0 / 7, false}, {7, 1, true}, {8, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        SubscriptionInfoState state = subscription.state();
        QuestsInfoModel info;
        info.isRollAvailable = true;
        info.rollSeriesDays = c.days;
        state.questsInfo = info;
        subscription.seed(state);
        QQuickItem* bar = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (bar = find("daysSeriesBar")) != nullptr; }));
        QQuickItem* progress = findVisible(bar, "daysSeriesProgress");
        ASSERT_NE(progress, nullptr);
        // The fill is measured against the bar's width less 2. In a bar 702 wide, 700 can be
        // filled, and three days take 300 of it, which is 3/7.
        EXPECT_NEAR(progress->width() / (bar->width() - 2), c.filled, 1e-9);
        EXPECT_EQ(find("daysSeriesClaim") != nullptr, c.claim);
    }
    // An empty prize list hides the whole block.
    quests.seed(QuestsState{});
    ASSERT_TRUE(pumpUntil([&] { return find("questsDaysSeries") == nullptr; }));
}

// A full bar runs behind the day numbers without striking them through: no accent red lies on
// a number's own box, in either theme; the bar still shows between them.
TEST_F(QuestsPageTest, TheSeriesBarLeavesTheDayNumbersClear) {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    ASSERT_TRUE(pumpUntil([&] { return !quests.state().itemList.isEmpty(); }));
    // A full series, on the backend too, so that a reload of the account's state agrees.
    app.backend.setRollSeriesDays(7);
    // Used twice: before the page opens and again after each theme change, so that the pixels are
    // always read from a full bar.
    const auto fullSeries = [&] {
        SubscriptionInfoState state = subscription.state();
        QuestsInfoModel info;
        info.isRollAvailable = true;
        info.rollSeriesDays = 7;
        state.questsInfo = info;
        subscription.seed(state);
    };
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    fullSeries();
    router.push(QStringLiteral("/quests"));
    ASSERT_TRUE(pumpUntil([&] { return find("daysSeriesBar") != nullptr; }));
    // Takes strong red only. White fails on green and blue, and the faint blends at the edge of a
    // glyph fail on one of the limits, so they do not count as the bar.
    const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 110; };
    for (const int theme : {0, 1}) {
        SCOPED_TRACE(theme);
        awaitTask(sl.get<ThemeCubit>().selectThemeAt(theme));
        runUntilIdle();
        fullSeries();
        ASSERT_TRUE(pumpUntil([&] { return find("daysSeriesBar") != nullptr; }));
        QQuickItem* bar = find("daysSeriesBar");
        ASSERT_NE(bar, nullptr);
        // Brought into the window, as the user scrolls to it.
        const QRectF barBox = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // The new position leaves 40 pixels under the bar: with its bottom at 900 in a window 700
        // high, contentY becomes 240 and the bottom moves to 660. The sum assumes a page that is
        // not scrolled yet; once the bar is inside the window, the step is skipped.
        if (barBox.bottom() > view.height())
            find("questsScroll")->setProperty("contentY", barBox.bottom() - view.height() + 40);
        runUntilIdle();
        // Looked up and measured again after the scroll, so that the coordinates match the image
        // grabbed next.
        bar = find("daysSeriesBar");
        ASSERT_NE(bar, nullptr);
        const QRectF barShown = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        // The image is indexed with scene coordinates below, which is right only when one scene
        // unit is one image pixel, that is, at a device pixel ratio of 1.
        const QImage shown = view.grabWindow();
        const QList<QQuickItem*> days = testsupport::findAllVisible(bar, "daysSeriesDay");
        ASSERT_EQ(days.size(), 7);
        for (int day = 0; day < 6; ++day) {
            SCOPED_TRACE(day + 1);
            QQuickItem* number = findVisible(days[day], "textAppLabel");
            // The box covers the drawn digits and not the whole label, taken from its top left
            // corner. After toRect the right and bottom edges are the last pixels inside the box,
            // hence the <= in both loops.
            const QRect box =
                number
                    ->mapRectToScene(QRectF(0, 0, number->property("contentWidth").toReal(),
                                            number->property("contentHeight").toReal()))
                    .toRect();
            int red = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    red += isRed(shown.pixelColor(x, y));
            EXPECT_EQ(red, 0);
        }
        // Between the first two numbers the bar is there.
        const QRectF first = days[0]->mapRectToScene(QRectF(0, 0, days[0]->width(), 1));
        const QRectF second = days[1]->mapRectToScene(QRectF(0, 0, days[1]->width(), 1));
        EXPECT_TRUE(isRed(shown.pixelColor(int((first.right() + second.left()) / 2),
                                           int(barShown.center().y()))));
    }
}

TEST_F(QuestsPageTest, WithoutQuestInformationEveryTaskIsCompletedButTheBlogAwardStaysOpen) {
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    SubscriptionInfoState state = subscription.state();
    // An empty optional, not a model with default flags: this is the state in which no quest
    // information has arrived at all.
    state.questsInfo.reset();
    subscription.seed(state);
    router.push(QStringLiteral("/quests"));
    ASSERT_TRUE(pumpUntil([&] { return find("questsScreen") != nullptr; }));
    QStringList badges;
    for (QQuickItem* badge :
         testsupport::findAllVisible(view.contentItem(), "questStatusBadgeText"))
        badges << badge->property("text").toString();
    // The order is that of the page: the blog award comes first and does not depend on the quest
    // information, and the six tasks after it do. Completed tasks offer no button, so neither kind
    // may be found below.
    EXPECT_EQ(badges, (QStringList{"Available", "Completed", "Completed", "Completed", "Completed",
                                   "Completed", "Completed"}));
    EXPECT_EQ(find("questsTaskButton"), nullptr);
    EXPECT_EQ(find("questsTaskShareButton"), nullptr);
    EXPECT_NE(find("questsBlogPostMore"), nullptr);
}

TEST_F(QuestsPageTest, ThePrizePopupSpeaksOfEachKindOfPrize) {
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    const struct {
        const char* type;
        const char* headline;
        const char* title;
        const char* value;
        const char* note;  // "" for none
        bool shares;
    } cases[] = {
        {"discount", "Congratulations!\nYou Win", "DISCOUNT", "10%", "Activate Within 24 Hours",
         false},
        {"extension", "Claim your prize!", "EXTENSION", "3 days",
         "Just send the link to a friend and it's yours!", true},
        {"nothing", "Next time you'll get lucky!", "TRY YOUR LUCK", "Tomorrow", "", false},
    };
    // A missing item and an empty text both read as "", so the case without a note passes whether
    // the note is hidden or just blank.
    const auto text = [&](const char* name) {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto popup =
            PlatformService::openPopup(PopupNames::kQuestsWinPopup,
                                       {{"type", c.type}, {"title", c.title}, {"value", c.value}});
        ASSERT_TRUE(pumpUntil([&] { return find("questsWinPopup") != nullptr; }));
        EXPECT_EQ(text("questsWinHeadline"), QString::fromUtf8(c.headline));
        EXPECT_EQ(text("questsWinTitle"), QString::fromUtf8(c.title));
        EXPECT_EQ(text("questsWinValue"), QString::fromUtf8(c.value));
        EXPECT_EQ(text("questsWinNote"), QString::fromUtf8(c.note));
        // The two buttons exclude each other: a prize that has to be shared offers the share in
        // place of the plain continue.
        EXPECT_EQ(find("questsWinShare") != nullptr, c.shares);
        EXPECT_EQ(find("questsWinContinue") != nullptr, !c.shares);
        // The popup's task ends only with the popup, so it is dismissed before the await; the next
        // case then opens the same popup with other arguments.
        router.dismissPopup(router.stack().last().key);
        awaitTask(std::move(popup));
    }
}

// A user who has opened the support chat first (its own inbox and contact made) then sends the
// blog links: they go to the links' inbox and the popup thanks.
TEST_F(QuestsPageTest, LinksSentAfterTheSupportChatWasOpenedGoThrough) {
    const auto localChat = useLocalChat();
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    router.push(QStringLiteral("/support_chat"));
    ASSERT_TRUE(pumpUntil([&] { return find("supportChatScreen") != nullptr; }));
    // The chat page is left only after its start-up is over, so that the support contact really
    // exists when the links are sent.
    ASSERT_TRUE(pumpUntil([&] { return !sl.get<ChatCubit>().state().isInitializing; }));
    router.pop();

    QQuickItem* popup = openBlogLinksPopup();
    ASSERT_NE(popup, nullptr);
    popup->setProperty("links", QStringLiteral("https://blog.example/vove-zaz-review"));
    click(find("sendBlogLinksButton"));
    // Waits for either outcome, so a failed send ends the wait at once and the two checks below
    // tell which one it was.
    EXPECT_TRUE(pumpUntil(
        [&] { return popup->property("isSent").toBool() || quests.state().isBlogLinksSendError; }));
    EXPECT_TRUE(popup->property("isSent").toBool());
    EXPECT_FALSE(quests.state().isBlogLinksSendError);
}

TEST_F(QuestsPageTest, TheBlogLinkPopupRefusesShortTextAndStartsCleanWhenReopened) {
    QQuickItem* popup = openBlogLinksPopup();
    ASSERT_NE(popup, nullptr);

    // Fourteen characters between blanks are too few: the error shows and the text stays.
    popup->setProperty("links", "  https://a.b/cd  ");
    // The text is 18 characters with its blanks and 14 without them, so the refusal shows that the
    // length is taken after trimming. The popup still keeps the text as typed, blanks included.
    click(find("sendBlogLinksButton"));
    ASSERT_TRUE(pumpUntil([&] { return quests.state().isBlogLinksError; }));
    EXPECT_EQ(popup->property("links").toString(), "  https://a.b/cd  ");
    EXPECT_FALSE(popup->property("isSent").toBool());

    // A send that fails says so under the field and keeps the links; a later one goes through.
    const auto compiledChat = useLocalChat();
    // The reply is set for the message request of the blog inbox alone. The contact and the
    // conversation are still made by the local backend, so the send fails at its last step.
    const QString blogMessages = "/chat/public/api/v1/inboxes/" +
                                 ApiConstant::chatwootQuestBlogLinkInboxId() +
                                 "/contacts/{contact}/conversations/{conversation}/messages";
    app.backend.setReply("POST", blogMessages,
                         devbackend::Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    const QString links = QStringLiteral("https://blog.example/post/1");
    popup->setProperty("links", links);
    click(find("sendBlogLinksButton"));
    QQuickItem* field = find("sendBlogLinksField");
    ASSERT_NE(field, nullptr);
    // The error text alone is not enough: the popup must also have left its sending state, or the
    // next click on the button could come too early.
    ASSERT_TRUE(pumpUntil([&] {
        return !field->property("errorText").toString().isEmpty() &&
               !popup->property("isSending").toBool();
    }));
    EXPECT_EQ(field->property("errorText").toString(),
              "The links could not be sent. Check your connection and try again");
    EXPECT_TRUE(field->property("isError").toBool());
    EXPECT_EQ(popup->property("links").toString(), links);
    EXPECT_FALSE(popup->property("isSent").toBool());
    EXPECT_EQ(popup->property("title").toString(), "Send links");

    app.backend.setReply("POST", blogMessages, devbackend::Reply::json(QJsonObject{{"id", 1}}));
    // Sent again without setting the links, so the success also shows that the failed attempt had
    // kept them.
    click(find("sendBlogLinksButton"));
    ASSERT_TRUE(pumpUntil([&] { return popup->property("isSent").toBool(); }));
    EXPECT_EQ(popup->property("title").toString(), "Links successfully sent!");
    EXPECT_FALSE(quests.state().isBlogLinksSendError);

    router.pop();
    // The old popup has to be gone before the new one is looked up, or find could return the
    // closing one. The pointer is then set anew, since the old item may no longer exist.
    ASSERT_TRUE(pumpUntil([&] { return find("sendBlogLinksPopup") == nullptr; }));
    click(find("aboutZodoSendLinks"));
    ASSERT_TRUE(pumpUntil([&] { return (popup = find("sendBlogLinksPopup")) != nullptr; }));
    // This error flag lives in the cubit and not in the popup, so it outlasts a close. A reopened
    // popup has to clear it, or it would greet the user with the earlier refusal.
    ASSERT_TRUE(pumpUntil([&] { return !quests.state().isBlogLinksError; }));
    EXPECT_EQ(popup->property("links").toString(), QString());
}

TEST_F(QuestsPageTest, BlogLinksReachTheReviewInboxInAConversationOfTheirOwn) {
    const auto localChat = useLocalChat();
    devbackend::ChatService* chat = devbackend::chatService(app.backend);
    ASSERT_NE(chat, nullptr);
    const QString reviewInbox = ApiConstant::chatwootQuestBlogLinkInboxId();
    // With equal ids the support conversation and the review conversation could not be told apart,
    // and the filter by inbox below would prove nothing.
    ASSERT_NE(reviewInbox, ApiConstant::chatwootBaseInboxId());
    // The user has talked to support before: that conversation lives in another inbox.
    awaitTask(sl.get<ChatRepository>().loadMessages());
    // The support contact alone exists so far. Whatever appears in the review inbox later was
    // therefore made by sending the links.
    ASSERT_EQ(chat->contacts().size(), 1);
    QQuickItem* popup = openBlogLinksPopup();
    ASSERT_NE(popup, nullptr);

    const QString links = QStringLiteral("https://blog.example/post/1\nhttps://vk.example/wall/2");
    // The attempt number is also the number of messages expected: one after the first send, two
    // after the second, both in the same conversation. A second conversation would show up as a
    // reviewed size of 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        popup->setProperty("links", links);
        click(find("sendBlogLinksButton"));
        ASSERT_TRUE(pumpUntil([&] {
            return popup->property("isSent").toBool() || quests.state().isBlogLinksSendError;
        }));
        EXPECT_TRUE(popup->property("isSent").toBool());
        EXPECT_EQ(popup->property("title").toString(), "Links successfully sent!");

        // The review inbox holds one contact of this user, and its one conversation every link.
        QList<devbackend::ChatService::Conversation> reviewed;
        for (const auto& conversation : chat->conversations())
            if (conversation.inboxId == reviewInbox) reviewed << conversation;
        ASSERT_EQ(reviewed.size(), 1);
        const QJsonArray messages = chat->messages(reviewed.first().id);
        ASSERT_EQ(messages.size(), attempt);
        // Only the beginning is compared: the heading, both links with their line break, and the
        // marker. What follows the marker is left open.
        EXPECT_TRUE(messages.last()["content"].toString().startsWith(
            QStringLiteral("Ссылки на блог/пост:\n") + links + ChatRepository::kServiceInfoMarker));

        // Sent again from a fresh popup, as a user with more links would.
        router.dismissPopup(router.stack().last().key);
        // As the popup keeps its links and its sent state while it is open, the second send needs
        // a new one, and the old one must have gone before the lookup.
        ASSERT_TRUE(pumpUntil([&] { return find("sendBlogLinksPopup") == nullptr; }));
        click(find("aboutZodoSendLinks"));
        ASSERT_TRUE(pumpUntil([&] { return (popup = find("sendBlogLinksPopup")) != nullptr; }));
    }
}

}  // namespace

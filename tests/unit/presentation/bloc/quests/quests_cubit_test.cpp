/*
 * Tests the prize wheel, the countdown, the sending of blog links and the claiming of challenges
 * against a fake backend. Requests go through the quests repository or, for blog links, through
 * the support chat, and the outcome is read from the cubit's state, the returned value and the
 * log. Delays run on a manual clock, so a test first lets the network answer arrive and then
 * advances the time. Failures are expected to end in the state or the log and not to escape the
 * awaited task.
 */
#include "presentation/bloc/quests/quests_cubit.h"

#include "data/datasource/remote/quests_api.h"
#include "data/repositories/quests_repository.h"
#include "manual_clock.h"
#include "support_chat_fixture.h"

using namespace holdertest;
using namespace std::chrono_literals;
using chattest::settle;
using chattest::start;
using testsupport::pumpUntil;

namespace {

// A route pattern: the reply set for it serves whichever user is in the path, while recorded
// requests are looked up by the real path.
const QString kRoll = QStringLiteral("/quests/{user}/roll");

QJsonObject item(const QString& type, const QString& callback) {
    return {{"quest_type", type},
            {"callback", callback},
            {"description_ru", "Приз " + callback},
            {"description_en", "Prize " + callback}};
}

class QuestsCubitTest : public SupportChatFixture {
protected:
    void SetUp() override {
        SupportChatFixture::SetUp();
        // The base set-up has to run first, because the repository is dereferenced here.
        cubit = std::make_unique<QuestsCubit>(logger, questsRepository, *repository);
    }
    void TearDown() override {
        // The cubit was given a reference to the repository, so it is destroyed before the base
        // class tears its own parts down.
        cubit.reset();
        SupportChatFixture::TearDown();
    }

    QString blogMessagesPath() const {
        return "/chat/public/api/v1/inboxes/" + ApiConstant::chatwootQuestBlogLinkInboxId() +
               "/contacts/{contact}/conversations/{conversation}/messages";
    }

    ScopedManualClock time;
    QuestsApi questsApi{client, dio};
    QuestsRepository questsRepository{questsApi, deviceInfo};
    std::unique_ptr<QuestsCubit> cubit;
};

TEST_F(QuestsCubitTest, TheWheelSpinsAtLeastThreeSecondsAndRestsOnNothingWhenTheRollFails) {
    const QJsonArray standardList{item("discount", "discount10"), item("extension", "ext3"),
                                  item("nothing", "nothing")};
    // A prize counts only with the status success: the lost row carries discount10 in its answer
    // and still rests on nothing. The last row shows that nothing is also the result when the list
    // has no such entry.
    const struct {
        const char* name;
        QJsonArray list;
        Reply roll;
        QString prize;
        QString logged;
    } cases[] = {
        {"won", standardList,
         Reply::json(QJsonObject{{"status", "success"}, {"prize", item("extension", "ext3")}}),
         "ext3", ""},
        {"lost", standardList,
         Reply::json(QJsonObject{{"status", "failure"}, {"prize", item("discount", "discount10")}}),
         "nothing", "quests_cubit getDailyPrizeValue requestStatus: QuestsPrizeStatusType.failure"},
        {"roll failed", standardList, Reply::json(QJsonObject{{"detail", "boom"}}, 500), "nothing",
         "quests_cubit getDailyPrizeValue error: "},
        {"no nothing entry", QJsonArray{item("discount", "discount10")},
         Reply::json(QJsonObject{{"detail", "boom"}}, 500), "nothing",
         "quests_cubit getDailyPrizeValue error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.setReply("GET", "/quests/available", Reply::json(c.list));
        backend.setReply("GET", kRoll, c.roll);
        // A new cubit for each row, so that a daily prize left by the previous row cannot satisfy
        // the checks.
        QuestsCubit wheel(logger, questsRepository, *repository);
        awaitTask(wheel.init());
        ASSERT_EQ(wheel.state().itemList.size(), c.list.size());
        // Two rows expect the same error text. Without clearing, the second could pass on the
        // entry written by the first.
        logger.clearHistory();

        // Started without being awaited, because it cannot finish until the clock has moved 3
        // seconds.
        auto roll = start(wheel.getDailyPrizeValue());
        EXPECT_TRUE(wheel.state().isWheelSpinning);
        // The request must be out before the clock moves; otherwise a late answer, and not the
        // minimum spin time, could be what keeps the roll unfinished.
        ASSERT_TRUE(pumpUntil([&] {
            return !backend
                        .requests("GET",
                                  "/quests/" + QString("devhash0123_keyedhash4567") + "/roll")
                        .isEmpty();
        }));
        settle();  // the answer is in
        time.clock.advance(2999ms);
        // Gives a roll that ended too early the chance to show it. 2999 ms is one short of the
        // limit, and the next millisecond completes it.
        settle();
        EXPECT_FALSE(roll->done) << "the wheel still spins";
        time.clock.advance(1ms);
        ASSERT_TRUE(pumpUntil([&] { return roll->done; }));

        ASSERT_TRUE(wheel.state().dailyPrize);
        EXPECT_EQ(wheel.state().dailyPrize->callback, c.prize);
        EXPECT_TRUE(wheel.state().isWheelSpinning) << "the prize strip stops it";
        if (c.prize == "nothing") {
            EXPECT_EQ(wheel.state().dailyPrize->type, QuestsItemType::nothing);
        }
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(testsupport::logged(logger, c.logged));
        }
        // The spinning flag outlasts the roll itself and is lowered by this separate call.
        wheel.setIsSpinning(false);
        EXPECT_FALSE(wheel.state().isWheelSpinning);
    }
}

TEST_F(QuestsCubitTest, TheCountdownTicksDownOncePerSecondAndCannotBeStartedTwice) {
    QList<qint64> seen;
    QObject::connect(cubit.get(), &CubitBase::stateChanged, [&] {
        // Records seconds, with -1 for an inactive timer, so that the final 0 and the stop can be
        // told apart.
        seen << (cubit->state().isTimerActive ? cubit->state().timerValueMs() / 1000 : -1);
    });
    cubit->activateTimer(5s);
    time.clock.advance(2s);
    cubit->activateTimer(100s);  // runs already: nothing changes
    EXPECT_EQ(time.clock.activeTimers(), 1);
    time.clock.advance(10s);
    // Starting emits 5, the first 2 seconds give 4 and 3, and the later advance gives 2, 1, 0 and
    // then the stop. A second start taking effect would have put 100 into the list.
    EXPECT_EQ(seen, (QList<qint64>{5, 4, 3, 2, 1, 0, -1}));
    EXPECT_EQ(cubit->state().timerValueMs(), 0);
    EXPECT_EQ(time.clock.activeTimers(), 0);

    // Without a duration a day; closing the holder stops it.
    cubit->activateTimer();
    // 24 hours of 3600 seconds are 86,400 seconds, or 86,400,000 ms.
    EXPECT_EQ(cubit->state().timerValueMs(), 86'400'000);
    time.clock.advance(1s);
    EXPECT_EQ(cubit->state().timerValueMs(), 86'399'000);
    cubit->close();
    EXPECT_EQ(time.clock.activeTimers(), 0);
}

TEST_F(QuestsCubitTest, BlogLinksNeedFifteenCharactersAndAreConfirmedOnlyWhenAccepted) {
    // Length is judged after trimming: the first text has 18 characters with its spaces but 14
    // without, and the second exactly 15, the smallest that is sent.
    const struct {
        const char* name;
        QString text;
        bool accepted;  // by the review inbox
        bool tooShort;
        bool sent;
    } cases[] = {
        {"14 characters", "  t.me/abcd/1234  ", true, true, false},
        {"15 characters", "  t.me/abcd/12345\n", true, false, true},
        {"review inbox down", "https://blog.example/post/1", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the replies and recorded requests of the previous row, so the posted messages are
        // counted per row. The cubit stays the same, so each attempt also has to replace the flags
        // left by the last one.
        backend.reset();
        if (c.accepted)
            backend.setReply("POST", blogMessagesPath(), Reply::json(QJsonObject{{"id", 1}}));
        else
            backend.setReply("POST", blogMessagesPath(),
                             Reply::json(QJsonObject{{"detail", "boom"}}, 500));

        EXPECT_EQ(awaitTask(cubit->sendBlogLinks(c.text)), c.sent);

        EXPECT_EQ(cubit->state().isBlogLinksError, c.tooShort);
        EXPECT_EQ(cubit->state().isBlogLinksSent, c.sent);
        // Text that is too short is refused before anything is posted, so it sets its own flag and
        // not the send error.
        const bool tried = !c.tooShort;
        // A send that did not reach support is told, never taken for success.
        EXPECT_EQ(cubit->state().isBlogLinksSendError, tried && !c.accepted);
        EXPECT_EQ(postedMessages(ApiConstant::chatwootQuestBlogLinkInboxId()), tried ? 1 : 0);
        if (!tried) continue;
        const QString content = backend.requests().last().jsonBody()["content"].toString();
        // Only the beginning is compared, because service information follows the marker.
        EXPECT_TRUE(content.startsWith("Ссылки на блог/пост:\n" + c.text.trimmed() +
                                       ChatRepository::kServiceInfoMarker));
        if (!c.sent) {
            EXPECT_TRUE(testsupport::logged(logger, "quests_cubit sendBlogLinks "));
        }
    }
    // The last row leaves the send error set, which gives clearErrors something to clear.
    ASSERT_TRUE(cubit->state().isBlogLinksSendError);
    cubit->clearErrors();
    EXPECT_FALSE(cubit->state().isBlogLinksError);
    EXPECT_FALSE(cubit->state().isBlogLinksSent);
    EXPECT_FALSE(cubit->state().isBlogLinksSendError);
}

TEST_F(QuestsCubitTest, AClaimReachesTheBackendOnceAndAFailedOneIsOnlyLogged) {
    EXPECT_TRUE(awaitTask(cubit->setChallengeIsCompleted(QuestChallenge::rateGoogleMaps)));
    // Fetched before the second attempt, so the count covers the first claim alone.
    const auto claims =
        backend.requests("POST", "/quests/claim/devhash0123_keyedhash4567/google_maps");
    EXPECT_EQ(claims.size(), 1);

    const QuestsState before = cubit->state();
    // The backend remembers the first claim and refuses the repeat. The cubit answers false and
    // logs it, with the state unchanged.
    EXPECT_FALSE(awaitTask(cubit->setChallengeIsCompleted(QuestChallenge::rateGoogleMaps)))
        << "already claimed";
    EXPECT_TRUE(testsupport::logged(logger, "quests_cubit setChallengeIsCompleted "));
    EXPECT_EQ(cubit->state(), before);
}

TEST_F(QuestsCubitTest, AFailedListLeavesItEmpty) {
    backend.setReply("GET", "/quests/available", Reply::json(QJsonObject{{"detail", "x"}}, 500));
    awaitTask(cubit->init());
    EXPECT_TRUE(cubit->state().itemList.isEmpty());
    EXPECT_TRUE(testsupport::logged(logger, "quests_cubit init "));

    // Removing the failing reply brings back the backend's default list. The same cubit can load
    // it, so one failed init does not block the next.
    backend.reset();
    awaitTask(cubit->init());
    EXPECT_EQ(cubit->state().itemList.size(), 3) << "the backend's prizes";
}

}  // namespace

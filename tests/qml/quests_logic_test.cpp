// The prize strip's geometry and motion, the quests' number and date texts, the story player's
// order and timing, and the share verification's modes, on virtual time.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>

#include "manual_clock.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/screens/quests/quests_rewards.h"
#include "presentation/screens/quests/quests_wheel.h"
#include "presentation/screens/story/story_player.h"

using namespace std::chrono_literals;
namespace spinner = quests_spinner;

namespace {

QuestsItemModel item(const QString& callback) {
    QuestsItemModel model;
    model.callback = callback;
    return model;
}

// Where the centre of the card that the strip shows at `offset` for item index `index` of
// round `round` stands in the window.
double cardCentreInWindow(int count, int round, int index, double offset) {
    const double left = spinner::kPadding + (count * round + index) * spinner::kPitch;
    return left + spinner::kCardWidth / 2 - offset;
}

// The card whose middle stands under the marker in the middle of a window at `offset`, or -1
// when the marker falls on the gap or the edge of a card (more than a pixel off any middle).
int cardUnderMarker(double offset, double width) {
    const double middle = offset + width / 2 - spinner::kPadding - spinner::kCardWidth / 2;
    const double card = std::round(middle / spinner::kPitch);
    return std::abs(middle - card * spinner::kPitch) <= 1 ? int(card) : -1;
}

TEST(QuestsSpinnerRules, TheStripStartsAfterTheCardsAWindowHoldsWithACardUnderTheMarker) {
    const struct {
        double width;
        int card;  // the one under the marker
    } cases[] = {
        {800, 9},  // six whole cards scrolled past, then the card nearest the middle
        {127, 0}, {1280, 14}, {560, 6}, {432, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const double start = spinner::startOffset(c.width);
        EXPECT_EQ(cardUnderMarker(start, c.width), c.card) << start;
        // Past the cards the window holds, within half a pitch of that.
        EXPECT_NEAR(start, std::floor(c.width / spinner::kCardWidth) * spinner::kPitch + 16,
                    spinner::kPitch / 2);
    }
}

TEST(QuestsSpinnerRules, AtRestTheKeptPrizeStandsUnderTheMarker) {
    for (const double width : {800.0, 560.0, 1280.0})
        for (const int count : {1, 3, 7})
            for (int index = 0; index < count; ++index) {
                SCOPED_TRACE(testing::Message()
                             << width << " wide, " << count << " items, index " << index);
                const double rest = spinner::restingOffset(count, index, width);
                const int card = cardUnderMarker(rest, width);
                ASSERT_GE(card, 0) << rest;
                EXPECT_EQ(card % count, index);
                // The first such card from the start on.
                EXPECT_GE(rest, spinner::startOffset(width));
                EXPECT_LT(rest, spinner::startOffset(width) + count * spinner::kPitch);
            }
    // Without a card for the prize, the start.
    EXPECT_DOUBLE_EQ(spinner::restingOffset(3, -1, 800), spinner::startOffset(800));
    EXPECT_DOUBLE_EQ(spinner::restingOffset(0, 0, 800), spinner::startOffset(800));
}

TEST(QuestsSpinnerRules, TheWonCardOfTheNextRoundStopsUnderTheMarker) {
    const double width = 800;
    const struct {
        int count;
        double current;
        int index;
        double target;
    } cases[] = {
        // From the start offset 808 with three prizes: round k = 3, the card of round 4.
        {3, 808, 0, 1264},
        {3, 808, 1, 1396},
        {3, 808, 2, 1528},
        // Where a four-second spin has taken the strip.
        {3, 6000, 0, 132 * (3 * 17 + 0) - 320},
        {3, 6000, 2, 132 * (3 * 17 + 2) - 320},
        {5, 808, 4, 132 * (5 * 3 + 4) - 320},
        // An offset exactly at a round's end still moves on a whole round.
        {4, 528, 1, 132 * (4 * 2 + 1) - 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " items, at " << c.current << ", index " << c.index);
        const double target = spinner::targetOffset(c.count, c.index, c.current, width);
        EXPECT_DOUBLE_EQ(target, c.target);
        const int round = int(std::ceil(c.current / (c.count * spinner::kPitch))) + 1;
        EXPECT_DOUBLE_EQ(cardCentreInWindow(c.count, round, c.index, target), width / 2);
    }
}

TEST(QuestsSpinnerRules, WithThreeOrMoreItemsTheDecelerationAlwaysMovesForward) {
    for (int count : {3, 4, 7})
        for (double current : {0.0, 16.0, 808.0, 1000.0, 5000.5, 12345.0})
            for (int index = 0; index < count; ++index)
                EXPECT_GT(spinner::targetOffset(count, index, current, 800), current)
                    << count << " items, at " << current << ", index " << index;
}

TEST(QuestsSpinnerRules, APrizeMatchingNoCardStopsOnePitchBeforeTheRound) {
    const QList<QuestsItemModel> items{item("discount10"), item("ext3"), item("nothing")};
    EXPECT_EQ(spinner::indexOf(items, item("ext3")), 1);
    EXPECT_EQ(spinner::indexOf(items, item("mystery")), -1);
    EXPECT_EQ(spinner::indexOf({}, item("ext3")), -1);
    const double first = spinner::targetOffset(3, 0, 808, 800);
    EXPECT_DOUBLE_EQ(spinner::targetOffset(3, -1, 808, 800), first - spinner::kPitch);
    // Without items there is nowhere to go: the strip stays.
    EXPECT_DOUBLE_EQ(spinner::targetOffset(0, 0, 808, 800), 808);
}

TEST(QuestsSpinnerRules, TheSpeedRisesHoldsAndFallsToHalf) {
    EXPECT_DOUBLE_EQ(spinner::speedAt(0), 0);
    EXPECT_NEAR(spinner::speedAt(1.0 / 3), 2000, 1e-6);
    EXPECT_DOUBLE_EQ(spinner::speedAt(0.5), 2000);
    EXPECT_NEAR(spinner::speedAt(1), 1000, 1e-6);
    EXPECT_LT(spinner::speedAt(0.1), spinner::speedAt(0.2));
    EXPECT_GT(spinner::speedAt(0.8), spinner::speedAt(0.9));
    EXPECT_DOUBLE_EQ(spinner::decelerate(0), 0);
    EXPECT_DOUBLE_EQ(spinner::decelerate(1), 1);
    EXPECT_GT(spinner::decelerate(0.5), 0.5);  // fast first
}

TEST(QuestsSpinnerRules, TheCountdownRunsADayFromTheLastRollAndMayBeOverdue) {
    EXPECT_EQ(spinner::countdownSeconds(1'000'000, 1'000'000), 86400);
    EXPECT_EQ(spinner::countdownSeconds(1'000'000, 1'000'000 - 3600), 82800);
    EXPECT_EQ(spinner::countdownSeconds(1'000'000, 1'000'000 - 90000), -3600);
}

TEST(QuestsTexts, DayWordsFollowThePluralForms) {
    const struct {
        qint64 count;
        bool russian;
        const char* day;
        const char* free;
    } cases[] = {
        {1, false, "DAY", "Free"},         {2, false, "DAYS", "Free"},
        {1, true, "день", "Бесплатный"},   {3, true, "дня", "Бесплатные"},
        {5, true, "дней", "Бесплатные"},   {11, true, "дней", "Бесплатные"},
        {21, true, "день", "Бесплатный"},  {22, true, "дня", "Бесплатные"},
        {112, true, "дней", "Бесплатные"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuestsTexts::dayWord(c.count, c.russian), QString::fromUtf8(c.day)) << c.count;
        EXPECT_EQ(QuestsTexts::freeWord(c.count, c.russian), QString::fromUtf8(c.free)) << c.count;
    }
    // The seven-day reward names its one day in the day word's own form.
    EXPECT_EQ(quests_rewards::seriesRewardArguments(false).value("value"), "1 DAY");
    EXPECT_EQ(quests_rewards::seriesRewardArguments(false).value("title"), "FREE");
    EXPECT_EQ(quests_rewards::seriesRewardArguments(true).value("value"), "1 день");
    EXPECT_EQ(quests_rewards::seriesRewardArguments(true).value("title"), "БЕСПЛАТНЫЙ");
}

TEST(QuestsTexts, StoryDatesUseRussianMonthNamesAndStoriesTheirTexts) {
    EXPECT_EQ(QuestsTexts::storyDate(QDate(2026, 12, 14)), QStringLiteral("14 декабря 2026"));
    EXPECT_EQ(QuestsTexts::storyDate(QDate(2027, 3, 1)), QStringLiteral("1 марта 2027"));
    EXPECT_TRUE(QuestsTexts::storyText("4", false).startsWith("To use the subscription"));
    EXPECT_TRUE(QuestsTexts::storyText("1", true).startsWith("Потяните список"));
    EXPECT_EQ(QuestsTexts::storyText("9", false), QString());
}

class StoryPlayerTest : public ::testing::Test {
protected:
    QStringList order() const {
        QStringList ids;
        for (const StoryModel& story : player.stories()) ids << story.id;
        return ids;
    }
    QStringList viewed() const {
        QStringList ids;
        for (const StoryModel& story : stories.state().stories)
            if (story.viewed) ids << story.id;
        return ids;
    }

    ScopedManualClock time;
    StoryCubit stories{nullptr};
    StoryPlayer player{stories, nullptr};
};

TEST_F(StoryPlayerTest, TheChosenStoryComesFirstAndTheOthersFollowInACircle) {
    const struct {
        const char* id;
        QStringList order;
    } cases[] = {
        {"1", {"1", "2", "3", "4"}},
        {"3", {"3", "4", "1", "2"}},
        {"4", {"4", "1", "2", "3"}},
        // An id of no story plays them all in their own order.
        {"9", {"1", "2", "3", "4"}},
    };
    for (const auto& c : cases) {
        player.start(c.id);
        EXPECT_EQ(order(), c.order) << c.id;
        EXPECT_EQ(player.currentIndex(), 0);
    }
}

TEST_F(StoryPlayerTest, EachPageLastsTenSecondsIsMarkedViewedAtOnceAndTheLastEndsTheViewer) {
    QSignalSpy finished(&player, &StoryPlayer::finished);
    player.start("3");
    EXPECT_EQ(viewed(), QStringList{"3"});  // even if the user left at once

    time.clock.advance(5s);
    EXPECT_EQ(player.currentIndex(), 0);
    EXPECT_NEAR(player.progress(), 0.5, 0.01);

    time.clock.advance(5s);
    EXPECT_EQ(player.currentIndex(), 1);
    EXPECT_EQ(viewed(), (QStringList{"3", "4"}));

    time.clock.advance(20s);
    EXPECT_EQ(player.currentIndex(), 3);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(viewed(), (QStringList{"1", "2", "3", "4"}));

    time.clock.advance(10s);
    EXPECT_EQ(finished.count(), 1);
    time.clock.advance(30s);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(time.clock.activeTimers(), 0);
}

TEST_F(StoryPlayerTest, NextAndPreviousMoveAPageAndRestartItsTime) {
    QSignalSpy finished(&player, &StoryPlayer::finished);
    player.start("2");
    player.previous();  // the first page starts over
    EXPECT_EQ(player.currentIndex(), 0);
    time.clock.advance(6s);
    player.next();
    EXPECT_EQ(player.currentIndex(), 1);
    time.clock.advance(6s);  // a fresh ten seconds for the new page
    EXPECT_EQ(player.currentIndex(), 1);
    player.previous();
    EXPECT_EQ(player.currentIndex(), 0);
    player.next();
    player.next();
    player.next();
    EXPECT_EQ(finished.count(), 0);
    player.next();  // past the last page
    EXPECT_EQ(finished.count(), 1);
    player.next();
    EXPECT_EQ(finished.count(), 1);
}

TEST(ShareVerificationTest, TheCheckEndsInErrorUnlessAShareFromInsideOpenedItsLink) {
    ScopedManualClock time;
    ShareVerification verification;
    verification.start();
    EXPECT_EQ(verification.mode(), ShareVerification::Mode::Processing);
    time.clock.advance(4999ms);
    EXPECT_EQ(verification.mode(), ShareVerification::Mode::Processing);
    time.clock.advance(1ms);
    EXPECT_EQ(verification.mode(), ShareVerification::Mode::Error);

    // No popup host: the chooser can't report, which counts as not shared; the check still
    // ends, so the popup never stays in processing.
    verification.share();
    EXPECT_EQ(verification.mode(), ShareVerification::Mode::Processing);
    time.clock.advance(5s);
    EXPECT_EQ(verification.mode(), ShareVerification::Mode::Error);

    verification.onShared(true);
    time.clock.advance(5s);
    EXPECT_EQ(verification.mode(), ShareVerification::Mode::Success);
}

}  // namespace

/*
 * Checks which promo popup is due at a start of the app and how far apart such popups stay. The
 * table test hands dates straight to the static choice; the fixture test goes through the cubit,
 * which takes the present time from the subscription repository and leaves its dates in the
 * preferences. The server time therefore has to be set before the cubit is asked, and a date
 * stored by one start decides what a later start gets.
 */
#include "presentation/bloc/popup/popup_cubit.h"

#include "../subscription/subscription_fixture.h"

namespace {

using testsupport::awaitTask;
using Type = PromoPopupType;
using subtest::kDay;
using subtest::kServerNow;

// Turns an age in days into a server timestamp. No value stays no value, which stands for a popup
// not shown so far, and a negative age gives a date in the future: -3 becomes kServerNow + 3 *
// kDay.
std::optional<qint64> daysAgo(std::optional<double> days) {
    if (!days) return std::nullopt;
    return kServerNow - qint64(*days * kDay);
}

// Rows sit on both sides of each limit: 1.99 days count as 1 and show nothing, 2 days are enough.
// When both dates are old enough the older one wins, and a tie in whole days goes to the leading
// popup: 3 and 3.5 days both count as 3.
TEST(PromoPopupChoiceTest, ThresholdsNeverShownEqualCountsAndFutureDates) {
    const auto never = std::nullopt;
    const struct {
        const char* name;
        bool freePlan;
        bool registered;
        std::optional<double> leadDaysAgo;  // counting gigabytes (free plan) or sign-in
        std::optional<double> recommendDaysAgo;
        std::optional<Type> expected;
    } cases[] = {
        // Free plan: counting gigabytes leads, 2 days apart.
        {"free, nothing shown", true, false, never, never, Type::countingGigabytes},
        {"free, registered, nothing shown", true, true, never, never, Type::countingGigabytes},
        {"free, counting earlier today", true, false, 0.5, never, std::nullopt},
        {"free, counting 1.99 days ago", true, false, 1.99, never, std::nullopt},
        {"free, counting 2 days ago", true, false, 2, never, Type::recommend},
        {"free, counting 3, recommend 1", true, false, 3, 1, std::nullopt},
        {"free, counting 4, recommend 2", true, false, 4, 2, Type::countingGigabytes},
        {"free, counting 2, recommend 5", true, false, 2, 5, Type::recommend},
        {"free, equal counts", true, false, 3, 3.5, Type::countingGigabytes},
        {"free, recommend never, counting in the future", true, false, -3, never, std::nullopt},
        {"free, recommend in the future", true, false, 9, -1, std::nullopt},
        {"free, recommend shown only", true, false, never, 9, Type::countingGigabytes},
        // Paid plan, not registered: sign-in leads, 7 days apart.
        {"unregistered, nothing shown", false, false, never, never, Type::auth},
        {"unregistered, auth 6 days ago", false, false, 6.9, never, std::nullopt},
        {"unregistered, auth 7 days ago", false, false, 7, never, Type::recommend},
        {"unregistered, auth 8, recommend 7", false, false, 8, 7, Type::auth},
        {"unregistered, auth 7, recommend 8", false, false, 7, 8, Type::recommend},
        {"unregistered, auth 20, recommend 6", false, false, 20, 6, std::nullopt},
        {"unregistered, equal counts", false, false, 10, 10, Type::auth},
        // Registered on a paid plan: recommend every 21 days.
        {"registered, never", false, true, never, never, Type::recommend},
        {"registered, 20 days ago", false, true, never, 20.9, std::nullopt},
        {"registered, 21 days ago", false, true, never, 21, Type::recommend},
        {"registered, in the future", false, true, never, -30, std::nullopt},
        {"registered, an old sign-in date is not read", false, true, 100, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupCubit::ShownDates shown;
        shown.recommend = daysAgo(c.recommendDaysAgo);
        // The lead age belongs to a different popup per plan, so one field is filled and the other
        // stays empty. For a registered user on a paid plan it still lands in auth, which lets the
        // last row prove that this date has no say.
        if (c.freePlan)
            shown.countingGigabytes = daysAgo(c.leadDaysAgo);
        else
            shown.auth = daysAgo(c.leadDaysAgo);
        EXPECT_EQ(PopupCubit::choose(c.freePlan, c.registered, shown, kServerNow), c.expected);
    }
}

TEST(PromoPopupChoiceTest, WholeDaysTruncateTowardZero) {
    EXPECT_EQ(PopupCubit::daysSince(kServerNow - 2 * kDay + 1, kServerNow), 1);
    EXPECT_EQ(PopupCubit::daysSince(kServerNow - 2 * kDay, kServerNow), 2);
    // A date less than a day ahead counts as 0 days, where rounding down would give -1.
    EXPECT_EQ(PopupCubit::daysSince(kServerNow + kDay - 1, kServerNow), 0);
    EXPECT_EQ(PopupCubit::daysSince(kServerNow + kDay, kServerNow), -1);
}

// Starts of the app on the server's clock, with the dates the holder stores.
class PopupCubitTest : public subtest::SubscriptionFixture {
protected:
    // Plays one start: the repository must learn the server time first, as the cubit takes the
    // present moment from there.
    std::optional<Type> startAt(qint64 serverTime, bool freePlan, bool registered) {
        awaitTask(subscriptionRepository.getServerTime(serverTime));
        return awaitTask(cubit.getPromoPopupTypeToShow(freePlan, registered));
    }
    std::optional<qint64> stored(const QString& key) {
        QCoreApplication::processEvents();  // the writes are started, not awaited
        return prefs.getInt(key);
    }

    PopupCubit cubit{logger, popups, subscriptionRepository};
};

TEST_F(PopupCubitTest, StoresTheServerTimeOfWhatItChoosesAndSpacesTheStarts) {
    const qint64 t0 = kServerNow;
    EXPECT_EQ(startAt(t0, true, false), Type::countingGigabytes);
    EXPECT_EQ(stored(PopupStorage::kCountingGigabytesShownDate), t0);
    EXPECT_EQ(startAt(t0 + 3600, true, false), std::nullopt) << "same server day";
    EXPECT_EQ(startAt(t0 + 2 * kDay, true, false), Type::recommend);
    EXPECT_EQ(stored(PopupStorage::kRecommendShownDate), t0 + 2 * kDay);
    EXPECT_EQ(stored(PopupStorage::kCountingGigabytesShownDate), t0) << "only the chosen one";
    // Counting 4 days ago and recommend 2: counting again, the older one.
    EXPECT_EQ(startAt(t0 + 4 * kDay, true, false), Type::countingGigabytes);
    EXPECT_EQ(stored(PopupStorage::kCountingGigabytesShownDate), t0 + 4 * kDay);

    // Once signed in on a paid plan the recommendation waits 21 days from its last showing.
    EXPECT_EQ(startAt(t0 + 22 * kDay, false, true), std::nullopt);
    // The last recommendation was stored at t0 + 2 days, so day 22 is 20 days after it and day 23
    // completes the 21.
    EXPECT_EQ(startAt(t0 + 23 * kDay, false, true), Type::recommend);
    EXPECT_FALSE(prefs.containsKey(PopupStorage::kAuthShownDate));
    EXPECT_FALSE(logged("popup_cubit"));
}

}  // namespace

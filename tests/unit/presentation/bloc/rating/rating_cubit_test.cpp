/*
 * Tests when the rating prompt appears and what happens to a grade once it is given. The prompt
 * rule works on stored facts: first use, connect count, earlier prompts and the last update. These
 * live in preferences shared by all the cubits of a test, so each simulated app start builds a new
 * cubit and sees what the previous one stored. A top grade opens a link, which a replacement
 * launcher records, while a lower one goes to the support chat with the log file.
 */
#include "function_link_launcher.h"
#include "seam_guard.h"
#include "presentation/bloc/rating/rating_cubit.h"

#include <QUrl>

#include "core/utils/services/link_service.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/iso_date_time.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/vpn_repository.h"
#include "manual_clock.h"
#include "support_chat_fixture.h"

using namespace holdertest;
using namespace std::chrono_literals;

namespace {

constexpr auto kDay = 24h;

class RatingCubitTest : public SupportChatFixture {
protected:
    void SetUp() override {
        SupportChatFixture::SetUp();
        // Records the address instead of opening it and reports success, so a five-star grade can
        // finish without a browser.
        launcher.onLaunch = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        testSeams.use<LinkLauncher>(launcher);
    }
    void TearDown() override { SupportChatFixture::TearDown(); }

    // A holder as one start of the app makes it.
    std::unique_ptr<RatingCubit> newProcess() {
        return std::make_unique<RatingCubit>(logger, appVersion, popups, appLaunch, vpn,
                                             *repository);
    }
    // One start of the app: whether the rating prompt came up.
    bool startApp() {
        // Not a mere query: when the prompt comes up, this is stored, so a second call at the same
        // moment can answer false.
        auto cubit = newProcess();
        awaitTask(cubit->checkAndShowPopup());
        return cubit->state().shouldShowPopup;
    }
    void connect(int times) {
        for (int i = 0; i < times; ++i) awaitTask(vpn.incrementVpnConnectCount());
    }
    QDateTime now() const { return time.clock.now(); }

    ScopedManualClock time;
    AppApi appApi{client, dio};
    AppVersionStorage appVersionStorage;
    AppVersionRepository appVersion{appApi, appVersionStorage};
    PopupStorage popupStorage;
    PopupRepository popups{popupStorage};
    AppLaunchStorage appLaunchStorage;
    AppLaunchRepository appLaunch{appLaunchStorage};
    VpnStorage vpnStorage;
    VpnRepository vpn{vpnStorage};
    QStringList opened;
    testsupport::FunctionLinkLauncher launcher;
    // Declared after the launcher and therefore destroyed before it, so the launcher still exists
    // while the guard is being taken down.
    testsupport::SeamGuard testSeams;
};

TEST_F(RatingCubitTest, ThePromptComesAfterTheFirstDaysThenEveryTwoWeeksAndOnceAfterAnUpdate) {
    // The first start stores the first-use date: no prompt on that day, whatever happens.
    awaitTask(appLaunch.saveLaunchCount(1));
    connect(10);
    EXPECT_FALSE(startApp());

    // New user: 5 days and 3 connects.
    prefs.setInt(VpnStorage::kConnectCount, 2);
    time.clock.advance(5 * kDay);
    EXPECT_FALSE(startApp()) << "2 connects";
    connect(1);
    EXPECT_TRUE(startApp()) << "5 days, 3 connects";
    EXPECT_TRUE(prefs.getBool(PopupStorage::kNewUserShown).value_or(false));
    EXPECT_FALSE(startApp()) << "shown already";

    // An update: one prompt from the next day on, whatever the connect count.
    awaitTask(appVersion.savePreviousAppVersion("1.16.0"));
    // The update date may be written after the awaited call has returned. The following hours are
    // measured from it, so it has to exist before the clock moves.
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return prefs.containsKey(AppVersionStorage::kUpdateDate); }));
    time.clock.advance(23h);
    EXPECT_FALSE(startApp()) << "less than a day after the update";
    time.clock.advance(1h);
    // The last prompt was only 1 day ago, so the update prompt does not wait for the two-week gap.
    EXPECT_TRUE(startApp()) << "after the update";
    EXPECT_TRUE(prefs.getBool(PopupStorage::kAfterAppUpdateShown).value_or(false));
    time.clock.advance(kDay);
    EXPECT_FALSE(startApp()) << "once per update";

    // Regular use: 5 connects and 14 days since the last prompt.
    time.clock.advance(12 * kDay);
    connect(2);  // 5 in all
    EXPECT_FALSE(startApp()) << "13 days since the last prompt";
    time.clock.advance(kDay);
    EXPECT_TRUE(startApp()) << "14 days, 5 connects";
    // The regular prompt also renews the stored date, from which the next 14 days are counted.
    EXPECT_EQ(IsoDateTime::tryParse(*prefs.getString(PopupStorage::kRatingShownDate)), now());
    time.clock.advance(14 * kDay);
    // The 14 days have passed again, so the connect count alone, one below 5, holds the prompt
    // back.
    prefs.setInt(VpnStorage::kConnectCount, 4);
    EXPECT_FALSE(startApp()) << "4 connects";
}

TEST_F(RatingCubitTest, TheRuleOnStoredFacts) {
    // Each row sits at or near a limit. New users need 5 days and 3 connects, yet 5 connects are
    // enough after 2 days if no prompt was ever shown. An update prompts with 0 connects and a
    // prompt just 1 day old, but not on the day of the update. The day of first use blocks
    // everything, even 10 connects and an update.
    const struct {
        const char* name;
        std::optional<int> firstUseDaysAgo;
        int connects;
        bool newUserShown;
        std::optional<int> lastPromptDaysAgo;
        std::optional<int> updateDaysAgo;
        bool afterUpdateShown;
        bool prompt;
    } cases[] = {
        {"no first-use date", std::nullopt, 10, false, std::nullopt, std::nullopt, false, false},
        {"first use today", 0, 10, true, std::nullopt, 3, false, false},
        {"4 days, 4 connects", 4, 4, false, std::nullopt, std::nullopt, false, false},
        {"5 days, 3 connects", 5, 3, false, std::nullopt, std::nullopt, false, true},
        {"2 days, 5 connects, never asked", 2, 5, false, std::nullopt, std::nullopt, false, true},
        {"update 2 days ago, 0 connects", 30, 0, true, 1, 2, false, true},
        {"update prompt shown", 30, 0, true, 1, 2, true, false},
        {"update today", 30, 0, true, 1, 0, false, false},
        {"13 days since the prompt", 30, 9, true, 13, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional in a row has to mean a missing key, so values from the previous row
        // must go.
        prefs.values.clear();
        const auto daysAgo = [&](int days) { return now().addDays(-days).toLocalTime(); };
        if (c.firstUseDaysAgo)
            prefs.setString(AppLaunchStorage::kFirstDate,
                            IsoDateTime::toLocalText(daysAgo(*c.firstUseDaysAgo)));
        prefs.setInt(VpnStorage::kConnectCount, c.connects);
        prefs.setBool(PopupStorage::kNewUserShown, c.newUserShown);
        if (c.lastPromptDaysAgo)
            prefs.setString(PopupStorage::kRatingShownDate,
                            IsoDateTime::toLocalText(daysAgo(*c.lastPromptDaysAgo)));
        // The update date is stored as milliseconds since the epoch, unlike the other two dates,
        // which are stored as local text.
        if (c.updateDaysAgo)
            prefs.setInt(AppVersionStorage::kUpdateDate,
                         daysAgo(*c.updateDaysAgo).toMSecsSinceEpoch());
        prefs.setBool(PopupStorage::kAfterAppUpdateShown, c.afterUpdateShown);
        EXPECT_EQ(startApp(), c.prompt);
    }
}

TEST_F(RatingCubitTest, AGradeIsReportedSentOnlyOnceSupportAcceptedIt) {
    // Grades count from zero: 4 means five stars, and 3 is reported to support as 4. Five stars
    // leave the status at initial, because no feedback is sent.
    const struct {
        const char* name;
        int grade;
        bool serviceFails;
        bool result;
        RatingStatus status;
        QStringList received;  // texts without their tails, files by name
    } cases[] = {
        {"five stars", 4, false, true, RatingStatus::initial, {}},
        {"four stars",
         3,
         false,
         true,
         RatingStatus::feedbackSent,
         {"Оценка: 4\nslow", "file:app_logs.txt"}},
        {"support down", 1, true, false, RatingStatus::error, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages, replies, opened links and the stored inbox data are all cleared, so that a row
        // cannot count what an earlier one sent.
        chat->reset();
        backend.reset();
        opened.clear();
        awaitTask(chatStorage.removeInboxParams(ApiConstant::chatwootBaseInboxId()));
        if (c.serviceFails)
            backend.setReply("POST", kMessagesPath,
                             Reply::json(QJsonObject{{"detail", "boom"}}, 500));
        auto cubit = newProcess();
        cubit->selectGrade(c.grade);
        cubit->setFeedbackText("  slow  ");

        EXPECT_EQ(awaitTask(cubit->sendFeedBack()), c.result);

        EXPECT_EQ(cubit->state().status, c.status);
        EXPECT_EQ(opened, c.grade == 4 ? QStringList{ApiConstant::googleMapsUrl()} : QStringList{});
        QStringList received;
        for (const QJsonValue& message : serverMessages()) {
            const QJsonArray files = message["attachments"].toArray();
            // A message with an attachment is reduced to the file name after the last slash; a
            // text is cut at the service marker, because the tail behind it is not part of the
            // user's words.
            received << (files.isEmpty()
                             ? message["content"].toString().section(
                                   ChatRepository::kServiceInfoMarker, 0, 0)
                             : "file:" + files.first()["data_url"].toString().section('/', -1));
        }
        EXPECT_EQ(received, c.received);
        if (c.status == RatingStatus::feedbackSent) {
            EXPECT_EQ(cubit->state().message, QString("slow"));
        }
        if (c.status == RatingStatus::error) {
            EXPECT_TRUE(testsupport::logged(logger, "rating_cubit sendFeedBack error: "));
            EXPECT_TRUE(cubit->state().errorMessage);
        }
        // Sending to support empties the input even when it fails, while the five-star path leaves
        // it as typed, spaces included.
        EXPECT_EQ(cubit->feedbackText(), c.grade == 4 ? QString("  slow  ") : QString());

        cubit->resetState();
        // A grade of -1 means none chosen, since 0 is already one star. For the five-star row this
        // reset is also what empties the text.
        EXPECT_EQ(cubit->state().grade, -1);
        EXPECT_EQ(cubit->feedbackText(), "");
    }
}

}  // namespace

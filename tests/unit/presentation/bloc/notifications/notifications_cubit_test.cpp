/*
 * Checks which notifications are shown at a start and how they are marked as read. A fetch goes
 * through the API and repository, drops what is read or has ended by the given server time, limits
 * the rest to the newest few and puts the result into the state. Marking as read goes to the
 * backend and shows only with the next fetch. Picture loading is replaced by functions of the
 * tests, so no image is downloaded.
 */
#include "presentation/bloc/notifications/notifications_cubit.h"

#include <QElapsedTimer>
#include <QTest>
#include <iostream>

#include "pump_until.h"
#include "repository_fixture.h"
#include "data/datasource/local/prefs/notifications_storage.h"
#include "data/datasource/remote/notifications_api.h"
#include "data/repositories/notifications_repository.h"

namespace {

using testsupport::awaitTask;

// Server time in seconds, fixed so that the filter cases do not depend on the clock.
constexpr qint64 kNoticeNow = 1773144000;

// The start and end are given in seconds although the fields end in Ms: kNoticeNow + 1 is the case
// that ends one second later.
NotificationModel notification(qint64 id, std::optional<qint64> end, bool read = false,
                               std::optional<qint64> start = std::nullopt) {
    NotificationModel n;
    n.id = id;
    n.type = QStringLiteral("info");
    n.isRead = read;
    n.startTimeMs = start;
    n.endTimeMs = end;
    return n;
}

QList<qint64> ids(const QList<NotificationModel>& list) {
    QList<qint64> result;
    for (const NotificationModel& n : list) result << n.id;
    return result;
}

// An item is kept while its end is later than the server time. At equality it is already dropped,
// a missing end never expires, and a read item goes whatever its end.
TEST(NotificationFilterTest, KeepsTheUnreadOnesThatHaveNotEnded) {
    const struct {
        const char* name;
        NotificationModel item;
        bool kept;
    } cases[] = {
        {"no end time", notification(1, std::nullopt), true},
        {"no end time, server far ahead", notification(1, std::nullopt), true},
        {"ends one second later", notification(1, kNoticeNow + 1), true},
        {"ends at the server time", notification(1, kNoticeNow), false},
        {"ended a day ago", notification(1, kNoticeNow - 86400), false},
        {"read, no end time", notification(1, std::nullopt, true), false},
        {"read, ends later", notification(1, kNoticeNow + 86400, true), false},
        {"starts tomorrow (start not consulted)",
         notification(1, kNoticeNow + 2 * 86400, false, kNoticeNow + 86400), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationsCubit::keepDue({c.item}, kNoticeNow).size(), c.kept ? 1 : 0);
    }
    // The fetched order stays.
    const QList<NotificationModel> mixed{
        notification(5, std::nullopt), notification(2, kNoticeNow), notification(9, kNoticeNow + 9),
        notification(1, std::nullopt, true), notification(3, std::nullopt)};
    // Of the five, 2 ends exactly now and 1 is read. The others stay as fetched, 5, 9, 3, and are
    // not sorted by id.
    EXPECT_EQ(ids(NotificationsCubit::keepDue(mixed, kNoticeNow)), (QList<qint64>{5, 9, 3}));
}

class NotificationsCubitTest : public repotest::RepositoryFixture {
protected:
    // The device id becomes part of the request path, as in the PUT awaited further down.
    NotificationsCubitTest() { setDeviceId(QStringLiteral("device-n1")); }

    // Answers every picture with empty bytes. It is declared before the API, which takes it in its
    // constructor.
    NotificationModel::ImageLoader noPictures = [](QString) -> QCoro::Task<QByteArray> {
        co_return QByteArray();
    };
    NotificationsApi api{client, dio, noPictures};
    NotificationsStorage storage;
    NotificationsRepository repository{api, deviceInfo, storage};
    NotificationsCubit cubit{logger, repository};
};

TEST_F(NotificationsCubitTest, FetchesFiltersAgainstServerTimeAndMarksRead) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QList<NotificationModel> first = awaitTask(cubit.getNotifications(now));
    ASSERT_EQ(ids(first), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(cubit.state().notifications, first);
    // Data is kept as sent: the promotion's button and its address are only values here.
    const NotificationModel& promo = first.at(1);
    // The end time is read again below to fetch at that very moment, so the test stops here if it
    // is missing. promo refers into the local copy, so later fetches do not change it.
    ASSERT_TRUE(promo.endTimeMs.has_value());
    EXPECT_FALSE(first.at(0).endTimeMs.has_value());
    EXPECT_EQ(promo.buttonUrl, QStringLiteral("https://vovezaz.test/plans"));
    EXPECT_EQ(promo.buttonTextEn, QStringLiteral("Choose a plan"));

    // Seen once: the backend keeps it read and the next fetch leaves it out; the list already
    // shown stays as it is.
    awaitTask(cubit.markNotificationAsRead(1));
    EXPECT_EQ(ids(cubit.state().notifications), (QList<qint64>{1, 2, 3}));
    // The PUT may still be under way when the call above has finished. Fetching before it arrives
    // could bring notification 1 back as unread.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return !backend.requests("PUT", "/notifications/device-n1/1").isEmpty(); }));
    EXPECT_EQ(ids(awaitTask(cubit.getNotifications(now))), (QList<qint64>{2, 3}));

    // At the promotion's end it is gone.
    EXPECT_EQ(ids(awaitTask(cubit.getNotifications(*promo.endTimeMs))), (QList<qint64>{3}));
    // A successful fetch replaces the shown list, which marking as read had left alone.
    EXPECT_EQ(ids(cubit.state().notifications), (QList<qint64>{3}));
    EXPECT_TRUE(cubit.state().errorMessage.isEmpty());
}

TEST_F(NotificationsCubitTest, AFailedFetchAnswersNothingAndKeepsTheFailureText) {
    awaitTask(cubit.getNotifications(kNoticeNow));
    backend.setReply("GET", "/notifications/{user}",
                     devbackend::Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    // The caller gets an empty list, and the reason is kept in the state's errorMessage.
    EXPECT_TRUE(awaitTask(cubit.getNotifications(kNoticeNow)).isEmpty());
    EXPECT_FALSE(cubit.state().errorMessage.isEmpty());
    EXPECT_TRUE(logged("notification_cubit getNotifications error: "));

    // A reply element of the wrong shape fails the fetch the same way.
    backend.setReply("GET", "/notifications/{user}",
                     devbackend::Reply::json(QJsonArray{QJsonObject{{"id", "x"}}}));
    EXPECT_TRUE(awaitTask(cubit.getNotifications(kNoticeNow)).isEmpty());
}

// Ten thousand unread notifications that must be clicked queued as many popups that could not
// be dismissed, and every one fetched its picture: a start shows a few, the newest, and only
// theirs are fetched; the rest stay unread on the backend for later starts.
TEST_F(NotificationsCubitTest, AFloodShowsOnlyTheNewestFewAndFetchesOnlyTheirPictures) {
    constexpr int kCount = 10000;
    const QDateTime base = QDateTime::fromSecsSinceEpoch(kNoticeNow - 30 * 86400);
    QJsonArray flood;
    // 7919 shares no factor with 10000, so the formula gives each id from 1 to 10000 once, in
    // scattered order: i = 0, 1, 2 give 1, 7920, 5839.
    for (int i = 0; i < kCount; ++i) {
        // Ids and creation times in different orders: creation decides what is newest.
        const qint64 id = (i * 7919) % kCount + 1;
        flood.append(QJsonObject{
            {"id", id},
            {"message_ru", QString("Сообщение %1").arg(id)},
            {"message_en", QString("Message %1").arg(id)},
            {"image_url", QString("https://cdn.example/n/%1.png").arg(id)},
            {"type", "info"},
            {"is_read", false},
            {"created", base.addSecs(i * 60).toString(Qt::ISODate)},
            {"start_time", QJsonValue()},
            {"end_time", i % 2 ? QJsonValue() : QJsonValue(base.addDays(60).toString(Qt::ISODate))},
            {"is_click_mandatory", true},
        });
    }
    // An ended one that would otherwise be the newest.
    flood.append(QJsonObject{{"id", 99999},
                             {"message_ru", "x"},
                             {"message_en", "x"},
                             {"type", "info"},
                             {"created", base.addDays(30).toString(Qt::ISODate)},
                             {"end_time", base.toString(Qt::ISODate)},
                             {"is_click_mandatory", true}});
    // The entry added last is created about at kNoticeNow, later than the whole flood, but it
    // ended 30 days before. Even entries of the flood end 30 days after kNoticeNow and odd ones
    // have no end, so none of them is dropped for its time.
    backend.setReply("GET", "/notifications/{user}", devbackend::Reply::json(flood));

    QStringList fetchedPictures;
    // Notes each address at the moment its picture is asked for, so the list shows what was
    // fetched and not just what was shown.
    NotificationModel::ImageLoader counting = [&](QString url) -> QCoro::Task<QByteArray> {
        fetchedPictures << url;
        co_return QByteArray("png");
    };
    // The fixture's API was built with noPictures, so the counting loader needs a chain of its
    // own. The device id and storage are shared.
    NotificationsApi floodApi{client, dio, counting};
    NotificationsRepository floodRepository{floodApi, deviceInfo, storage};
    NotificationsCubit floodCubit{logger, floodRepository};

    // The time is only printed and recorded as a test property. No limit is checked, so a slow
    // machine does not fail the test.
    QElapsedTimer elapsed;
    elapsed.start();
    const QList<NotificationModel> shown = awaitTask(floodCubit.getNotifications(kNoticeNow));
    const qint64 ms = elapsed.elapsed();
    std::cout << "[ measure  ] " << kCount << " notifications fetched and read in " << ms
              << " ms\n";
    RecordProperty("fetch_and_read_ms", int(ms));

    const int limit = NotificationsCubit::kMaxShownAtStart;
    // The ended entry must be dropped before the newest are chosen; otherwise it would take a
    // place and leave one fewer.
    ASSERT_EQ(shown.size(), limit);
    // The newest, in the reply's order.
    QList<qint64> expected;
    // Creation time grows with i, so the newest are the last indexes. The final one, i = 9999, has
    // id 2082.
    for (int i = kCount - limit; i < kCount; ++i) expected << (i * 7919) % kCount + 1;
    EXPECT_EQ(ids(shown), expected);
    EXPECT_EQ(ids(floodCubit.state().notifications), expected);
    for (const NotificationModel& n : shown) {
        EXPECT_TRUE(n.isClickMandatory);
        EXPECT_EQ(n.imageBytes, QByteArray("png"));
    }
    // Equal to the number shown, so the choice is made before the pictures are loaded, not after.
    EXPECT_EQ(fetchedPictures.size(), limit);
    // Nothing was marked read: the others wait for a later start.
    for (const devbackend::Request& request : backend.requests())
        EXPECT_NE(request.method, "PUT") << request.path.toStdString();
}

}  // namespace

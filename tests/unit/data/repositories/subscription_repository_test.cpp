/*
 * Checks how SubscriptionRepository answers from the backend, from its table and from memory, and
 * how it keeps the server time. Requests go to a test backend that serves one subscription for the
 * guest and one for an account. Tests load a subscription, or write a row directly, and then read
 * the cached one back, so a change of account or a failed request in between shows which source
 * answered. The clock test builds its own objects, because it needs a manual clock in place before
 * the repository exists.
 */
#include "data/repositories/subscription_repository.h"

#include "data/models/dio_error_model.h"
#include "manual_clock.h"
#include "repository_fixture.h"

using namespace repotest;
using testsupport::awaitTask;

namespace {

class SubscriptionRepositoryTest : public RepositoryFixture {
protected:
    SubscriptionRepositoryTest() {
        setDeviceId(QStringLiteral("device-one"));
        serveSubscriptions();
        subscriptions.insert("device-one", subscriptionJson(1, std::nullopt));
        subscriptions.insert("account-two", subscriptionJson(2, QStringLiteral("premium365days")));
    }

    // Reduces the cached model to its id, so a test can compare it with a number, or with nullopt
    // when nothing is cached for the current user.
    std::optional<qint64> cachedId() {
        const std::optional<SubscriptionInfoModel> info =
            awaitTask(repository.getCachedSubscriptionInfo());
        if (!info) return std::nullopt;
        return info->id;
    }

    SubscriptionRepository repository{logger, subscriptionApi, deviceInfo, subscriptionDb,
                                      subscriptionStorage};
};

TEST_F(SubscriptionRepositoryTest, CachedSubscriptionBelongsToItsAccount) {
    const SubscriptionInfoModel guest = awaitTask(repository.getSubscriptionInfo());
    EXPECT_EQ(guest.id, 1);
    // The cache answers the whole model, every time.
    EXPECT_EQ(awaitTask(repository.getCachedSubscriptionInfo()), guest);
    EXPECT_EQ(awaitTask(repository.getCachedSubscriptionInfo()), guest);

    // Another account signs in: the guest's subscription is never its answer.
    signIn(QStringLiteral("account-two"));
    EXPECT_EQ(cachedId(), std::nullopt);
    // The load stores a second row beside the guest's instead of replacing it, which is why the
    // guest's id is found again after signOut.
    EXPECT_EQ(awaitTask(repository.getSubscriptionInfo()).id, 2);
    EXPECT_EQ(cachedId(), 2);

    // Back to the guest: its stored row answers.
    signOut();
    EXPECT_EQ(cachedId(), 1);
}

TEST_F(SubscriptionRepositoryTest, CachedSubscriptionReadsTheTableUntilItFindsARow) {
    // A miss is not remembered: the same call finds the row once it has been written below.
    EXPECT_EQ(cachedId(), std::nullopt);

    const SubscriptionInfoModel stored = SubscriptionInfoModel::fromJson(subscriptionJson(7, {}));
    // Goes straight to the table, so the repository is not told about the new row and has to look
    // for it.
    awaitTask(subscriptionDb.saveSubscriptionInfo("device-one", stored));
    EXPECT_EQ(cachedId(), 7);

    // Found once, kept: a later change of the row is not read back.
    const SubscriptionInfoModel changed = SubscriptionInfoModel::fromJson(subscriptionJson(8, {}));
    awaitTask(subscriptionDb.saveSubscriptionInfo("device-one", changed));
    EXPECT_EQ(cachedId(), 7);
    // Reading the cached subscription sends nothing, neither on a miss nor on a hit.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(SubscriptionRepositoryTest, AFailedRequestIsLoggedRaisedAndKeepsTheCache) {
    // Leaves id 1 in the cache, which the failed request below must not remove.
    awaitTask(repository.getSubscriptionInfo());
    backend.setReply("GET", "/subscription/{id}",
                     Reply::json(QJsonObject{{"detail", "Server error"}}, 500));

    EXPECT_THROW(awaitTask(repository.getSubscriptionInfo()), DioErrorModel);

    EXPECT_TRUE(logged("subscription_repository getSubscriptionInfo error: "));
    EXPECT_EQ(cachedId(), 1);
}

TEST_F(SubscriptionRepositoryTest, AcceptTosReportsWhetherTheBackendAccepted) {
    struct Case {
        int status;
        bool accepted;
    };
    // Status 204 is a success in HTTP terms but does not count as an acceptance here. Status 500
    // is turned into false as well, so the caller gets no exception.
    const Case cases[] = {{200, true}, {204, false}, {500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        backend.clearRequests();
        // Without this, the error logged for 204 would still be found in a later pass.
        logger.clearHistory();
        backend.setReply("POST", "/accept-tos/{id}", Reply::json(QJsonObject{}, c.status));

        EXPECT_EQ(awaitTask(repository.acceptTos()), c.accepted);

        EXPECT_EQ(backend.requests("POST", "/accept-tos/device-one").size(), 1);
        // The error is logged exactly when the answer is false.
        EXPECT_EQ(logged("subscription_repository acceptTos error: "), !c.accepted);
    }
}

TEST_F(SubscriptionRepositoryTest, ServerTimeOverrideIsAnsweredAndRemembered) {
    EXPECT_EQ(awaitTask(repository.getServerTime(1800000000)), 1800000000);
    EXPECT_EQ(repository.serverTime(), 1800000000);

    // Saving the override changes the remembered time at once, before the next getServerTime, and
    // from then on it wins over the argument: 1800000000 goes in, 1900000000 comes out.
    awaitTask(repository.saveTestServerTime(1900000000));
    EXPECT_EQ(repository.serverTime(), 1900000000);
    EXPECT_EQ(awaitTask(repository.getServerTime(1800000000)), 1900000000);
    EXPECT_TRUE(logged("subscription_repository установлено тестовое серверное время: 1900000000"));

    // Removing the override keeps the remembered time until the next answer.
    awaitTask(repository.saveTestServerTime(std::nullopt));
    EXPECT_EQ(repository.serverTime(), 1900000000);
    // Five seconds more than the first answer, so an old value returned by mistake would be
    // noticed.
    EXPECT_EQ(awaitTask(repository.getServerTime(1800000005)), 1800000005);
}

TEST(SubscriptionRepositoryClock, RemembersTheDeviceClockUntilTheFirstAnswer) {
    // Declared first so that the repository is built under the manual clock and destroyed before
    // it is lifted.
    ScopedManualClock time;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    SubscriptionApi api{client, dio};
    DeviceInfoStorage deviceInfo{logger};
    // An in-memory SQLite database, which leaves no file behind.
    SubscriptionInfoDatabase database{logger, QStringLiteral(":memory:")};
    SubscriptionStorage storage;

    SubscriptionRepository repository{logger, api, deviceInfo, database, storage};

    // getServerTime has not been called, so the value can only come from the device clock, in
    // whole seconds.
    EXPECT_EQ(repository.serverTime(), time.clock.now().toSecsSinceEpoch());
}

TEST_F(SubscriptionRepositoryTest, RegisteredUserHasANonEmptyAccountId) {
    EXPECT_FALSE(awaitTask(repository.isRegisterUser()));
    // Being signed in is not enough: an empty account id still counts as unregistered.
    signIn(QString());
    EXPECT_FALSE(awaitTask(repository.isRegisterUser()));
    signIn(QStringLiteral("account-two"));
    EXPECT_TRUE(awaitTask(repository.isRegisterUser()));
}

}  // namespace

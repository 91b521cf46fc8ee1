/*
 * Checks that simultaneous subscription calls for one user travel as a single request, and that
 * the shared slot is freed however the request ends. The tests delay or stall the backend's reply
 * so that a second call starts while the first is still waiting, then compare both outcomes and
 * count the requests that arrived. Success, separate users, three kinds of failed reply and an
 * expired deadline are covered. After a shared request has ended, a further call must send a
 * request of its own.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "manual_clock.h"
#include "operation_table.h"

using namespace remotetest;
using devbackend::Reply;
using namespace std::chrono_literals;

namespace {

class SharedSubscriptionRequest : public RemoteTest {
protected:
    // Counts by path prefix, so requests to other endpoints do not disturb the totals.
    int subscriptionRequests() const {
        int count = 0;
        for (const auto& r : backend.requests())
            if (r.path.startsWith(QStringLiteral("/subscription/"))) ++count;
        return count;
    }
    // The backend's route pattern rather than a real path, so one delay, stall or scripted reply
    // applies to whichever account is asked for.
    const QString path = QStringLiteral("/subscription/{id}");
};

TEST_F(SharedSubscriptionRequest, CallersForOneUserShareOneRequestAndLaterCallsSendANewOne) {
    // The delay keeps the first request open while the second call starts; an immediate reply
    // could leave nothing to join.
    backend.setDelay(path, 100);
    auto first = start(clients.subscription.getSubscriptionInfo(kAccount));
    auto second = start(clients.subscription.getSubscriptionInfo(kAccount));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));

    ASSERT_TRUE(first->value && second->value);
    EXPECT_EQ(*first->value, *second->value);
    EXPECT_EQ(first->value->email, devbackend::fake::kAccountEmail);
    EXPECT_EQ(subscriptionRequests(), 1);
    EXPECT_EQ(clients.subscription.pendingSubscriptionRequests(), 0);

    // The earlier result is not kept as a cache: once the slot is empty, the same user causes a
    // second request.
    testsupport::awaitTask(clients.subscription.getSubscriptionInfo(kAccount));
    EXPECT_EQ(subscriptionRequests(), 2);
}

// A caller for another account must never receive this account's subscription.
TEST_F(SharedSubscriptionRequest, CallersForDifferentUsersEachGetTheirOwn) {
    backend.setDelay(path, 100);
    const QString device = QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9_1c2d");
    auto account = start(clients.subscription.getSubscriptionInfo(kAccount));
    auto other = start(clients.subscription.getSubscriptionInfo(device));
    // Started after the other user's call, this one must still join the first request. A slot that
    // remembered only the latest user would send three requests instead of two.
    auto accountAgain = start(clients.subscription.getSubscriptionInfo(kAccount));
    ASSERT_TRUE(pumpUntil([&] { return account->done && other->done && accountAgain->done; }));

    ASSERT_TRUE(account->value && other->value && accountAgain->value);
    EXPECT_EQ(account->value->email, devbackend::fake::kAccountEmail);
    EXPECT_EQ(other->value->email, QString());
    EXPECT_EQ(*accountAgain->value, *account->value);
    EXPECT_EQ(subscriptionRequests(), 2);
    QStringList paths;
    for (const auto& r : backend.requests()) paths << r.path;
    // Also fixes the order: one request for each user, in the order the users were first asked
    // for.
    EXPECT_EQ(paths, QStringList({"/subscription/" + kAccount, "/subscription/" + device}));
}

TEST_F(SharedSubscriptionRequest, EveryOutcomeReachesEveryWaitingCallerAndFreesTheSlot) {
    // An empty error text means that the text is not compared. An empty firstError also says that
    // both callers must get a TypeError.
    struct Case {
        const char* name;
        Reply reply;
        QString firstError;   // as the first caller sees it
        QString joinedError;  // as a caller that joined sees it
    };
    // The first caller's error is worded for the operation, while a joined caller gets what the
    // slot carries: for status 204 the texts are "Exception: Failed to get subscription info: 204"
    // and plain "204".
    const Case cases[] = {
        {"another success status", Reply::text("{}", 204, "application/json"),
         "Exception: Failed to get subscription info: 204", "204"},
        {"a reply that is no subscription", Reply::text(R"({"id":1})", 200, "application/json"), "",
         ""},  // the model's type error, the same for both
        {"an error status", Reply::text(R"({"detail":"Account blocked"})", 403, "application/json"),
         "Account blocked", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous round's reply, delay and recorded requests, so it has to come before
        // the new ones are set.
        backend.reset();
        backend.setReply("GET", path, c.reply);
        backend.setDelay(path, 50);
        auto first = start(clients.subscription.getSubscriptionInfo(kAccount));
        auto joined = start(clients.subscription.getSubscriptionInfo(kAccount));
        ASSERT_TRUE(pumpUntil([&] { return first->done && joined->done; }));
        ASSERT_TRUE(first->error && joined->error);
        EXPECT_EQ(subscriptionRequests(), 1);
        if (!c.firstError.isEmpty()) {
            EXPECT_EQ(failureText(first->error), c.firstError);
        }
        if (!c.joinedError.isEmpty()) {
            EXPECT_EQ(failureText(joined->error), c.joinedError);
        }
        if (c.firstError.isEmpty()) {
            EXPECT_TRUE(first->errorAs<TypeError>());
            EXPECT_TRUE(joined->errorAs<TypeError>());
        }
        if (c.reply.status == 403) {
            EXPECT_TRUE(first->errorAs<DioErrorModel>());
            // The joined caller gets the client's failure itself, as the shared slot carries it.
            EXPECT_TRUE(joined->errorAs<HttpException>());
        }

        // The slot is free again: the next call sends a new request and succeeds.
        backend.reset();
        const SubscriptionInfoModel info =
            testsupport::awaitTask(clients.subscription.getSubscriptionInfo(kAccount));
        EXPECT_EQ(info.email, devbackend::fake::kAccountEmail);
        EXPECT_EQ(subscriptionRequests(), 1);
    }
}

// A reply that never ends (held here; trickled in, it would re-arm the idle time-out with
// every byte) must not keep every later refresh joined to it: the deadline ends it and the next
// call asks again.
TEST_F(SharedSubscriptionRequest, ARequestPastItsDeadlineFreesTheSlotForANewOne) {
    // Time moves only through advance(), so the deadline is reached without waiting. Declared
    // first, the clock outlives the client and the api built below.
    ScopedManualClock time;
    HttpClientOptions options = HttpClient::sharedOptions();
    ASSERT_TRUE(options.totalTimeout);
    // With the idle time-out removed from this copy of the options, only the total deadline can
    // end the request.
    options.receiveTimeout.reset();
    HttpClient http(options);
    SubscriptionApi api(http, clients.dio);

    backend.setStall(path);
    auto first = start(api.getSubscriptionInfo(kAccount));
    auto joined = start(api.getSubscriptionInfo(kAccount));
    // Two calls but one stalled request: the second has joined. Time may move only after the
    // request has arrived.
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));
    // One millisecond short of the deadline neither caller may finish; the next millisecond
    // reaches it exactly. With a total of 60 s, the checks would fall at 59.999 s and 60 s.
    time.clock.advance(*options.totalTimeout - 1ms);
    testsupport::runUntilIdle();
    EXPECT_FALSE(first->done || joined->done);

    time.clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return first->done && joined->done; }));
    EXPECT_TRUE(first->errorAs<DioErrorModel>());
    const auto failure = joined->errorAs<HttpException>();
    ASSERT_TRUE(failure);
    // An expired total deadline is reported under the same type as a receive time-out.
    EXPECT_EQ(failure->type, HttpFailureType::receiveTimeout);
    EXPECT_EQ(api.pendingSubscriptionRequests(), 0);

    backend.setStall(path, false);
    const SubscriptionInfoModel info = testsupport::awaitTask(api.getSubscriptionInfo(kAccount));
    EXPECT_EQ(info.email, devbackend::fake::kAccountEmail);
    // The stalled request counts as one, the new one as the second.
    EXPECT_EQ(subscriptionRequests(), 2);
}

}  // namespace

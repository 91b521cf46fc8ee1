#include <string>

#include "domain_fixture.h"

using namespace std::chrono_literals;

namespace {

class DomainSwitchTest : public DomainFixture {
protected:
    void SetUp() override {
        DomainFixture::SetUp();
        makeDomains();
        run(domains->setInitDomain());  // the last default domain, index 9
        makeClient();
    }

    std::shared_ptr<nettest::Outcome<HttpResponse>> request(
        const QString& origin, const QString& path = QStringLiteral("/data?x=1"),
        bool repeatsAfterDeadline = true) {
        HttpRequest request;
        request.url = QUrl(origin + path);
        request.repeatsAfterDeadline = repeatsAfterDeadline;
        return nettest::start(client->fetch(request));
    }
    int probesTotal() const { return allHits(QStringLiteral("/healthcheck")); }
};

// A domain that goes silent is replaced and the request repeated once on the new one, whether
// the client's idle time-out ends the wait or (a reply held without one) the deadline for the
// whole request does: a caller without a way on of its own (a sign-in, a subscription load)
// still gets its reply.
class DomainSwitchRepeatTest : public DomainSwitchTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(DomainSwitchRepeatTest, ASilentDomainIsReplacedAndTheRequestRepeatedOnce) {
    if (!GetParam()) {
        HttpClientOptions options = HttpClient::sharedOptions();
        options.receiveTimeout.reset();
        makeClient(options);
    }
    backend.setPortMode(ports[9], PortMode::stall);
    setModes({0, 1, 2}, PortMode::failWithStatus);
    auto outcome = request(origins[9]);
    ASSERT_TRUE(finished(outcome));
    ASSERT_TRUE(outcome->value) << "the caller sees the repeated request's reply";
    EXPECT_EQ(outcome->value->data.toObject().value(u"port").toInt(), ports[3]);
    EXPECT_EQ(outcome->value->request.url.toString(), origins[3] + "/data?x=1");

    // One search in list order (a test shuffle): 0, 1, 2 fail, 3 answers and is kept.
    EXPECT_EQ(domains->currentDomain(), origins[3]);
    EXPECT_EQ(ApiConstant::baseApiUrl(), origins[3]);
    EXPECT_EQ(stored(), origins[3]);
    for (int i : {0, 1, 2, 3}) EXPECT_EQ(hits(ports[i]), 1) << i;
    EXPECT_EQ(probesTotal(), 4);
    EXPECT_EQ(hits(ports[9], "/data"), 1);
    EXPECT_EQ(hits(ports[3], "/data"), 1);
    EXPECT_TRUE(switcher->isBusy());
    EXPECT_TRUE(logged("debug", "domain_switch ошибка запроса с доменом " + origins[9] +
                                    "/data?x=1, переключаем домен на " + origins[3]));
}

INSTANTIATE_TEST_SUITE_P(IdleTimeOutOrDeadline, DomainSwitchRepeatTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "IdleTimeOut" : "Deadline");
                         });

// A reply that trickles in never lets the idle time-out fire (a held reply on a client without
// one plays it): the request runs into the client's deadline for a whole request. Its caller
// hears of it then, not after a search and a second deadline; the requests that follow go to
// the domain the search finds.
TEST_F(DomainSwitchTest, ARequestThatRanOutTheDeadlineIsNotRepeatedButTheDomainStillMoves) {
    HttpClientOptions options = HttpClient::sharedOptions();
    ASSERT_TRUE(options.totalTimeout);
    options.receiveTimeout.reset();
    makeClient(options);
    backend.setPortMode(ports[9], PortMode::stall);
    setModes({0, 1, 2}, PortMode::failWithStatus);

    const qint64 startedAt = time.clock.nowMs();
    auto outcome = request(origins[9], QStringLiteral("/data?x=1"), false);
    ASSERT_TRUE(finished(outcome));
    // At the deadline, not a search and a second deadline later.
    EXPECT_GE(time.clock.nowMs() - startedAt, options.totalTimeout->count());
    EXPECT_LT(time.clock.nowMs() - startedAt, options.totalTimeout->count() + 1000);
    auto failure = outcome->errorAs<HttpException>();
    ASSERT_TRUE(failure) << "the caller gets the failure, not a repeated request's reply";
    EXPECT_TRUE(failure->pastDeadline);
    EXPECT_EQ(failure->request.url.toString(), origins[9] + "/data?x=1");
    EXPECT_EQ(allHits("/data"), 1);

    ASSERT_TRUE(testsupport::pumpUntil(
        time.clock, [&] { return domains->currentDomain() == origins[3]; },
        nettest::onlyTimeOuts(backend)));
    EXPECT_EQ(ApiConstant::baseApiUrl(), origins[3]);
    EXPECT_TRUE(switcher->isBusy());
    auto next = request(origins[3]);
    ASSERT_TRUE(finished(next));
    ASSERT_TRUE(next->value);
    EXPECT_EQ(next->value->data.toObject().value(u"port").toInt(), ports[3]);
}

TEST_F(DomainSwitchTest, OneSearchPer180Seconds) {
    backend.setPortMode(ports[9], PortMode::stall);
    setModes({0, 1, 2}, PortMode::failWithStatus);
    auto first = request(origins[9]);
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(first->value);
    const qint64 switchedAt = time.clock.nowMs();

    // 60 s later the new domain goes silent too: the failure passes on, no search.
    time.clock.advance(60s - std::chrono::milliseconds(time.clock.nowMs() - switchedAt));
    backend.setPortMode(ports[3], PortMode::stall);
    backend.clearRequests();
    auto second = request(origins[3]);
    ASSERT_TRUE(finished(second));
    auto failure = second->errorAs<HttpException>();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->isConnectivityFailure());
    EXPECT_EQ(probesTotal(), 0);
    EXPECT_EQ(domains->currentDomain(), origins[3]);

    // Once the window has passed, a failure searches again.
    time.clock.advance(std::chrono::milliseconds(switchedAt + 180000 - time.clock.nowMs()));
    EXPECT_FALSE(switcher->isBusy());
    auto third = request(origins[3]);
    ASSERT_TRUE(finished(third));
    ASSERT_TRUE(third->value);
    EXPECT_EQ(domains->currentDomain(), origins[4]);
    EXPECT_GT(probesTotal(), 0);
}

TEST_F(DomainSwitchTest, SimultaneousFailuresStartOneSearch) {
    backend.setPortMode(ports[9], PortMode::stall);
    setModes({0, 1, 2}, PortMode::failWithStatus);
    auto a = request(origins[9], "/data?n=a");
    auto b = request(origins[9], "/data?n=b");
    ASSERT_TRUE(finished(a));
    ASSERT_TRUE(finished(b));
    // The first failure searched and was repeated; the other found the switch busy.
    EXPECT_EQ(int(bool(a->value)) + int(bool(b->value)), 1);
    EXPECT_EQ(probesTotal(), 4);
    EXPECT_EQ(hits(ports[3], "/data"), 1);
}

TEST_F(DomainSwitchTest, AFailedRepeatPassesOnTheFirstFailure) {
    backend.setPortMode(ports[9], PortMode::stall);
    backend.setReply("GET", "/data", devbackend::Reply::text("broken", 500));
    auto outcome = request(origins[9]);
    ASSERT_TRUE(finished(outcome));
    auto failure = outcome->errorAs<HttpException>();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->type, HttpFailureType::badResponse) << "not the repeat's 500";
    EXPECT_TRUE(failure->isConnectivityFailure());
    EXPECT_EQ(failure->request.url.toString(), origins[9] + "/data?x=1");
    EXPECT_EQ(hits(ports[0], "/data"), 1);
    EXPECT_EQ(domains->currentDomain(), origins[0]);
    EXPECT_TRUE(logged("error", "domain_switch не удалось переключить домен"));
}

TEST_F(DomainSwitchTest, WhenNoDomainAnswersTheRequestIsRepeatedOnTheSameDomain) {
    backend.setPortMode(ports[9], PortMode::stall);
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8}, PortMode::failWithStatus);
    backend.setSheetText("");
    auto outcome = request(origins[9]);
    ASSERT_TRUE(finished(outcome));
    ASSERT_TRUE(outcome->errorAs<HttpException>());
    EXPECT_EQ(hits(ports[9], "/data"), 2);
    EXPECT_EQ(probesTotal(), 9);  // never the domain in use
    EXPECT_EQ(hits(sheetPort, "/spreadsheets/d/sheet_FAKE_id/export"), 1);
    EXPECT_EQ(domains->currentDomain(), origins[9]);
    EXPECT_FALSE(stored());
}

TEST_F(DomainSwitchTest, OnlyConnectivityFailuresOfTheDomainInUseAreSwitched) {
    backend.setPortMode(otherPort, PortMode::stall);
    backend.setPortMode(ports[4], PortMode::stall);
    backend.setReply("GET", "/fails", devbackend::Reply::text("no", 500));
    struct Case {
        const char* name;
        QString url;
    } cases[] = {
        // Another service (OAuth token endpoint, support chat, a download): never replayed
        // against an API domain.
        {"another service times out", backend.baseUrl(otherPort) + "/token"},
        {"an API domain that is not the one in use", origins[4] + "/data"},
        {"an error status of the domain in use", origins[9] + "/fails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        auto outcome = nettest::start(client->get(QUrl(c.url)));
        ASSERT_TRUE(finished(outcome));
        auto failure = outcome->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->request.url.toString(), c.url);
        EXPECT_EQ(probesTotal(), 0);
        EXPECT_EQ(backend.requests().size(), 1);
        EXPECT_FALSE(switcher->isBusy());
    }
    EXPECT_EQ(domains->currentDomain(), origins[9]);
}

TEST_F(DomainSwitchTest, ATestDomainNeverSwitches) {
    prefs.setString(ApiDomainService::kTestApiDomainKey, origins[9]);
    makeDomains();
    run(domains->setInitDomain());
    makeClient();
    backend.setPortMode(ports[9], PortMode::stall);
    auto outcome = request(origins[9]);
    ASSERT_TRUE(finished(outcome));
    ASSERT_TRUE(outcome->errorAs<HttpException>());
    EXPECT_EQ(probesTotal(), 0);
    EXPECT_EQ(hits(ports[9], "/data"), 1);
    EXPECT_FALSE(stored());
}

}  // namespace

/*
 * Compares the percent-encoding of operation arguments with the exact bytes sent. A raw server
 * keeps the last request target as it arrived, so no URL class can decode or tidy it before the
 * comparison. One test sends a value full of reserved characters through many operations, one
 * sends ordinary ids, and the last switches to the local backend to see the decoded side.
 */
#include <gtest/gtest.h>

#include "operation_table.h"
#include "raw_http_server.h"

using namespace remotetest;

namespace {

// Ids, names, locations and codes are always one path segment or one query value, whatever
// characters they hold; ordinary ids go out unchanged.
class UrlEncoding : public RemoteTest {
protected:
    // The base set-up goes first, so the raw server's address is the one left in force.
    void SetUp() override {
        RemoteTest::SetUp();
        ApiConstant::setBaseApiUrl(m_server.url());
    }
    // The request target the operation put on the wire.
    template <typename T>
    QByteArray targetOf(QCoro::Task<T> task) {
        // Whether the operation succeeds does not matter here; it only has to finish, because the
        // target is known by then.
        auto outcome = start(std::move(task));
        EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
        return m_server.lastTarget();
    }
    RawHttpServer m_server;
};

const QString kHostile = QStringLiteral("../a/b?c=d&e#f%g h+ü");
// The dots stay, being unreserved, but the encoded slash keeps ".." from acting as a parent step.
// '%' turns into %25 and '+' into %2B, so neither can be read as an escape or a space, and ü
// becomes its two UTF-8 bytes.
const QByteArray kEncoded = "..%2Fa%2Fb%3Fc%3Dd%26e%23f%25g%20h%2B%C3%BC";

TEST_F(UrlEncoding, HostileValuesStayInsideTheirSegmentOrQueryValue) {
    EXPECT_EQ(targetOf(clients.subscription.getSubscriptionInfo(kHostile)),
              "/subscription/" + kEncoded + "?platform=windows");
    // A bare '&' in the sni would begin a new query member, so "a&b=c" has to go out as a%26b%3Dc.
    // The test's name "t" is not part of the request.
    const std::optional<ConfigModel> test = ConfigModel{
        QStringLiteral("t"), kHostile, QStringLiteral("vless"), QStringLiteral("a&b=c"), 443};
    EXPECT_EQ(targetOf(clients.server.getServerConfig(kHostile, test, kHostile)),
              "/credentials/" + kEncoded + "/" + kEncoded + "?format=singbox-json-v3&lb_location=" +
                  kEncoded + "&protocol=vless&sni=a%26b%3Dc&port=443");
    EXPECT_EQ(targetOf(clients.payment.getSubscriptionPlans(kHostile)),
              "/payment/plans?mac=" + kEncoded);
    EXPECT_EQ(targetOf(clients.payment.getPaymentStatus(kHostile)), "/payment/status/" + kEncoded);
    EXPECT_EQ(targetOf(clients.quests.markChallengeAsCompleted(kHostile, kHostile)),
              "/quests/claim/" + kEncoded + "/" + kEncoded);
    EXPECT_EQ(targetOf(clients.app.getFAQList(kHostile)), "/app/faq?language=" + kEncoded);
    EXPECT_EQ(targetOf(clients.subaccount.deleteSubaccount(kHostile)), "/subaccount/" + kEncoded);
    EXPECT_EQ(targetOf(clients.app.deleteAllExceptionsDomains(kHostile, kHostile)),
              "/app/routing/domains/" + kEncoded + "/" + kEncoded + "/clear");
}

TEST_F(UrlEncoding, OrdinaryIdsGoOutUnchanged) {
    EXPECT_EQ(targetOf(clients.subscription.getSubscriptionInfo(kAccount)),
              "/subscription/" + kAccount.toLatin1() + "?platform=windows");
    EXPECT_EQ(targetOf(clients.subscription.getTrafficInfo(kDevice, false)),
              "/used-data/" + kDevice.toLatin1() + "?wl=0");
    EXPECT_EQ(targetOf(clients.payment.getWhiteListPackages(kDevice)),
              "/payment/whitelist-packets?mac=" + kDevice.toLatin1());
}

// Through the local backend too: the hostile id arrives as one decoded segment.
TEST_F(UrlEncoding, TheBackendSeesTheValueAsOneSegment) {
    // Replaces the raw server's address that SetUp() put in force.
    ApiConstant::setBaseApiUrl(backend.baseUrl());
    auto outcome = start(clients.subscription.getSubscriptionInfo(kHostile));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().path, QStringLiteral("/subscription/") + kHostile);
    // The '?' and '&' inside the id have added nothing to the query.
    EXPECT_EQ(backend.requests().first().query.toString(), QStringLiteral("platform=windows"));
}

}  // namespace

/*
 * Checks which error an operation raises, and what it logs, when a reply is not the expected one.
 * StatusRules puts every case marked with conventions through three failures: an unexpected
 * success status, error statuses and a refused connection. OwnRules then covers the country
 * lookup, the token exchange and the subscription cancelling, which answer differently. Each test
 * first scripts the backend or redirects the address, then starts the operation and pumps events
 * until its outcome is done, so the exception stays in the outcome for inspection.
 */
#include <gtest/gtest.h>

#include <QTcpServer>

#include "await_task.h"
#include "operation_table.h"

using namespace remotetest;
using devbackend::Reply;

namespace {

// Keeps the cases whose conventions flag is set, in table order. They are moved out of what
// operationCases() returns, so nothing else may rely on that vector's contents afterwards.
std::vector<OperationCase> conventionalCases() {
    std::vector<OperationCase> cases;
    for (OperationCase& c : operationCases())
        if (c.conventions) cases.push_back(std::move(c));
    return cases;
}

// A loopback port that refuses connections.
quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The port has to be read while the server still listens, since serverPort() gives 0 after
    // close(). Listening without a port number lets the system pick a free one.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

class StatusRules : public RemoteTest, public ::testing::WithParamInterface<OperationCase> {
protected:
    // Runs the operation to its end and hands back the exception it raised. The checks are EXPECT_
    // because ASSERT_ contains a plain return, which does not compile in a function with a result;
    // the pointer is therefore null when the operation did not fail.
    std::exception_ptr runExpectingFailure() {
        const OperationCase& op = GetParam();
        auto outcome = start(op.call(clients, m_context));
        EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
        EXPECT_TRUE(outcome->error) << "the operation did not fail";
        return outcome->error;
    }
    // Tests call this before they script a reply or change the base address, so the preparation
    // still talks to the ordinary backend.
    void prepare() {
        if (GetParam().prepare) testsupport::awaitTask(GetParam().prepare(clients, m_context));
    }
    // DioService's line: "<prefix> <logName> <failure> <body>".
    bool loggedWithOperationName() const {
        // The line must begin with this head, for example "ip_api getIpCountryCode()
        // HttpException" for that prefix and log name. What follows, the failure's details and the
        // body, is left unchecked.
        const QString head = GetParam().prefix + QLatin1Char(' ') + GetParam().logName +
                             QStringLiteral(" HttpException");
        for (const QString& line : debugLines())
            if (line.startsWith(head)) return true;
        return false;
    }

    // Given to both prepare and the operation. The framework builds a new fixture for each test,
    // so nothing in it carries over to the next one.
    Context m_context;
};

// A success status other than the expected one is no transport error, so a plain exception with
// the operation's own message is due, not a DioErrorModel.
TEST_P(StatusRules, AnotherSuccessStatusRaisesThePlainErrorWithTheOperationsMessage) {
    const OperationCase& op = GetParam();
    prepare();
    // The body would do for a 200 reply: the status alone decides.
    backend.setReply(op.method, op.path,
                     Reply::text(R"({"account_id":"x","days":1,"id":1})", 202, "application/json"));

    const std::exception_ptr error = runExpectingFailure();
    // With appendStatus set, a message "Failed: " becomes "Exception: Failed: 202"; without it the
    // status does not appear.
    const QString message =
        op.statusMessage + (op.appendStatus ? QStringLiteral("202") : QString());
    EXPECT_EQ(failureText(error), QStringLiteral("Exception: ") + message);
}

TEST_P(StatusRules, ErrorStatusesRaiseTheMappedDioErrorModelAndLogTheOperation) {
    const OperationCase& op = GetParam();
    prepare();
    struct ErrorReply {
        Reply reply;
        QString detail;
        int status;
    };
    // One reply for each way a detail is found: the "detail" member of a JSON body, the text of a
    // plain body, and the English entry of "translations".
    const ErrorReply replies[] = {
        {Reply::text(R"({"detail":"limit"})", 403, "application/json"), "limit", 403},
        {Reply::text("Not found", 404), "Not found", 404},
        {Reply::text(R"({"translations":{"en":"Server down","ru":"Сервер недоступен"}})", 503,
                     "application/json"),
         "Server down", 503},
    };
    for (const ErrorReply& e : replies) {
        SCOPED_TRACE(e.status);
        // A line logged for the previous status would otherwise satisfy the log check of this
        // round.
        logger.clearHistory();
        backend.setReply(op.method, op.path, e.reply);
        auto outcome = start(op.call(clients, m_context));
        ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
        const auto dio = outcome->errorAs<DioErrorModel>();
        ASSERT_TRUE(dio) << (outcome->error ? failureText(outcome->error).toStdString()
                                            : "no failure");
        EXPECT_EQ(dio->detail, e.detail);
        EXPECT_EQ(dio->status, e.status);
        EXPECT_TRUE(loggedWithOperationName()) << debugLines().join('\n').toStdString();
    }
}

TEST_P(StatusRules, TransportFailureRaisesNetworkError) {
    prepare();
    // From here on the operation's requests meet a refused connection, which is why prepare() has
    // to come first.
    ApiConstant::setBaseApiUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));

    const std::exception_ptr error = runExpectingFailure();
    // Rethrowing is how the type behind the exception_ptr is found. Without an HTTP reply there is
    // no status to report, so the model carries 0.
    try {
        std::rethrow_exception(error);
    } catch (const DioErrorModel& e) {
        EXPECT_EQ(e.detail, QStringLiteral("Network error"));
        EXPECT_EQ(e.status, 0);
    } catch (...) {
        ADD_FAILURE() << failureText(error).toStdString();
    }
    EXPECT_TRUE(loggedWithOperationName()) << debugLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ConventionalOperations, StatusRules,
                         ::testing::ValuesIn(conventionalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the operations with rules of their own ----

using OwnRules = RemoteTest;

// The first reply holds a usable country code, yet 204 must give no country: the status decides
// before the body is read. An error status raises the mapped model, and a 200 reply without the
// code gives no country again.
TEST_F(OwnRules, IpCountryIsEmptyForAnotherSuccessStatusAndFailsForErrors) {
    backend.setReply("GET", "/my_ip",
                     Reply::text(R"({"countryCode":"DE"})", 204, "application/json"));
    EXPECT_EQ(testsupport::awaitTask(clients.ip.getIpCountryCode()), std::nullopt);

    backend.setReply("GET", "/my_ip", Reply::text(R"({"detail":"boom"})", 500, "application/json"));
    auto failed = start(clients.ip.getIpCountryCode());
    ASSERT_TRUE(pumpUntil([&] { return failed->done; }));
    const auto dio = failed->errorAs<DioErrorModel>();
    ASSERT_TRUE(dio);
    EXPECT_EQ(dio->detail, QStringLiteral("boom"));
    EXPECT_EQ(dio->status, 500);
    // Exactly one line may match, so the 204 reply above must not have logged an HttpException as
    // well.
    EXPECT_TRUE(debugLines()
                    .filter(QRegularExpression("^ip_api getIpCountryCode\\(\\) HttpException"))
                    .size() == 1)
        << debugLines().join('\n').toStdString();

    backend.setReply("GET", "/my_ip", Reply::text("{}", 200, "application/json"));
    EXPECT_EQ(testsupport::awaitTask(clients.ip.getIpCountryCode()), std::nullopt);
}

TEST_F(OwnRules, TokenExchangeReturnsAny2xxObjectAndRaisesTheBodyOfAFailure) {
    const QString redirect = QStringLiteral("http://127.0.0.1:3000/");
    const QString badCode = QStringLiteral("invalid-code");
    // No reply is scripted here: the backend's own handling of an unknown code produces the
    // rejection. The error text shows the JSON body as a map, with names and values unquoted.
    auto rejected = start(clients.auth.getOAuthTokens(badCode, redirect));
    ASSERT_TRUE(pumpUntil([&] { return rejected->done; }));
    ASSERT_TRUE(rejected->error);
    EXPECT_EQ(failureText(rejected->error),
              QStringLiteral(
                  "OAuth Token Error: {error: invalid_grant, error_description: Bad Request}"));
    // Unlike the conventional operations, a rejected exchange is not mapped to a DioErrorModel.
    EXPECT_FALSE(rejected->errorAs<DioErrorModel>());

    // Status 201 stands for the success statuses besides 200, which the exchange accepts too.
    backend.setReply(
        "POST", "/oauth2/token",
        Reply::text(R"({"id_token":"t","access_token":"a"})", 201, "application/json"));
    const QJsonObject tokens = testsupport::awaitTask(
        clients.auth.getOAuthTokens(devbackend::fake::kGoogleAuthCode, redirect));
    EXPECT_EQ(tokens.value("id_token").toString(), QStringLiteral("t"));

    // A refused connection leaves no body to quote, so "null" takes its place in the message.
    clients.auth.setTokenEndpoint(
        QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(closedPort())));
    auto unreachable =
        start(clients.auth.getOAuthTokens(devbackend::fake::kGoogleAuthCode, redirect));
    ASSERT_TRUE(pumpUntil([&] { return unreachable->done; }));
    ASSERT_TRUE(unreachable->error);
    EXPECT_EQ(failureText(unreachable->error), QStringLiteral("OAuth Token Error: null"));
}

TEST_F(OwnRules, CancelSubscriptionLogsTheStatusLineBeforeRaising) {
    backend.setReply("POST", "/payment/cancel_subscription",
                     Reply::text("{}", 204, "application/json"));
    auto outcome = start(clients.payment.cancelSubscription(kAccount));
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(failureText(outcome->error),
              QStringLiteral("Exception: Unexpected status code: 204"));
    // The whole line must match. It does not hold the actual status, 204, which only the exception
    // carries.
    EXPECT_TRUE(debugLines().contains(QStringLiteral("cancelSubscription status != 200")));
}

}  // namespace

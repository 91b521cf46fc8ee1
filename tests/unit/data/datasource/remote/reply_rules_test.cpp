/*
 * Checks how the API clients turn unusual replies and arguments into results or exceptions. Each
 * test sets a canned reply for a method and route on the local backend, calls a client and looks
 * at the value, the exception type or the recorded requests. Expected failures go through
 * failureOf, which hands back the exception, and isA, which tests its type; expected successes go
 * through awaitTask.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "operation_table.h"

using namespace remotetest;
using devbackend::Reply;

namespace {

using ReplyRules = RemoteTest;

// Runs the task to its end and returns the exception it stored, or null when it succeeded. The
// wait is checked with EXPECT, so after a timeout the function still returns whatever the outcome
// holds at that moment.
template <typename T>
std::exception_ptr failureOf(QCoro::Task<T> task) {
    auto outcome = start(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
    return outcome->error;
}

// Matches E and types derived from it, because the handler catches by const reference. A null
// pointer, meaning no failure, counts as no match.
template <typename E>
bool isA(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

TEST_F(ReplyRules, CodeThatIsNotADecimalNumberFailsBeforeAnyRequest) {
    const QString email = QStringLiteral("user@vovezaz.test");
    // "12a4" begins with digits and "1 2" has digits on both sides of a space, so a parser that
    // stops at the first bad character and keeps the 12 or the 1 would not pass.
    for (const QString& code :
         {QStringLiteral("12a4"), QStringLiteral(""), QStringLiteral("1 2")}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(isA<std::invalid_argument>(failureOf(clients.auth.verifyCode(email, code))));
    }
    // An empty request list proves that the code was rejected locally and not by a reply from the
    // backend.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ReplyRules, RepliesOfAnotherShapeReachTheCallerAsTypeErrors) {
    struct Case {
        const char* name;
        QString method;
        QString path;
        QByteArray body;
        // Returns a task without a value, so clients with different result types fit in one table;
        // each lambda awaits its call and drops the result.
        std::function<QCoro::Task<>(Clients&)> call;
    };
    // All the bodies are valid JSON sent with status 200, so the failure can come only from their
    // shape. In the device case the first entry is well formed and the 5 after it is what must
    // fail the call.
    const Case cases[] = {
        {"account id missing", "POST", "/auth/verify", R"({"id":"1"})",
         [](Clients& c) -> QCoro::Task<> {
             co_await c.auth.verifyCode(QStringLiteral("a@b.c"), QStringLiteral("1"));
         }},
        {"captcha reply is a list", "POST", "/captcha/generate", "[]",
         [](Clients& c) -> QCoro::Task<> { co_await c.auth.getCaptchaData(); }},
        {"device entry is not an object", "GET", "/subaccount/{id}",
         R"([{"mac":"a","device_name":"b"},5])",
         [](Clients& c) -> QCoro::Task<> { co_await c.subaccount.getSubaccount(kAccount); }},
        {"mirror link is not a list", "GET", "/app/get-website-mirrors", R"({"link":"https://a"})",
         [](Clients& c) -> QCoro::Task<> { co_await c.app.getWebsiteMirrors(); }},
        {"configurations are not a list", "GET", "/xray-subscription/{id}", R"({"a":1})",
         [](Clients& c) -> QCoro::Task<> { co_await c.server.getAllConfigs(kAccount); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.setReply(c.method, c.path, Reply::text(c.body, 200, "application/json"));
        const std::exception_ptr error = failureOf(c.call(clients));
        // The message prints the exception that did arrive. The null check comes first because
        // failureText may not be given a null pointer.
        EXPECT_TRUE(isA<TypeError>(error))
            << (error ? failureText(error).toStdString() : "no failure");
    }
}

TEST_F(ReplyRules, OptionalMembersOfRepliesGiveEmptyResults) {
    backend.setReply("GET", "/app/get-website-mirrors", Reply::text("{}", 200, "application/json"));
    EXPECT_TRUE(testsupport::awaitTask(clients.app.getWebsiteMirrors()).isEmpty());
    // A null link has to act like the absent one above, while the string link in the previous test
    // is a type error.
    backend.setReply("GET", "/app/get-website-mirrors",
                     Reply::text(R"({"link":null})", 200, "application/json"));
    EXPECT_TRUE(testsupport::awaitTask(clients.app.getWebsiteMirrors()).isEmpty());

    // An unknown status such as "refunded" and a missing one both give nullopt instead of an
    // exception.
    const std::pair<const char*, std::optional<PaymentStatus>> statuses[] = {
        {R"({"status":"paid"})", PaymentStatus::paid},
        {R"({"status":"canceled"})", PaymentStatus::canceled},
        {R"({"status":"pending"})", PaymentStatus::pending},
        {R"({"status":"refunded"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [body, expected] : statuses) {
        SCOPED_TRACE(body);
        backend.setReply("GET", "/payment/status/{id}", Reply::text(body, 200, "application/json"));
        EXPECT_EQ(testsupport::awaitTask(clients.payment.getPaymentStatus(QStringLiteral("p1"))),
                  expected);
    }

    backend.setReply("POST", "/payment/{provider}/create",
                     Reply::text("{}", 200, "application/json"));
    const PaymentLink link = testsupport::awaitTask(clients.payment.generatePaymentLink(
        QStringLiteral("simple30days"), false, kAccount, QStringLiteral("/stripe")));
    // With no members in the reply the call still succeeds, and the link equals a
    // default-constructed one.
    EXPECT_EQ(link, PaymentLink{});

    backend.setReply("GET", "/parent-info/{id}",
                     Reply::text(R"({"parent_mac":null})", 200, "application/json"));
    EXPECT_EQ(testsupport::awaitTask(clients.subaccount.checkHasParentSubaccount(kDevice)),
              std::nullopt);

    // Any 200 body confirms a referral code.
    backend.setReply("POST", "/referalcode/apply", Reply::text("", 200, "text/plain"));
    EXPECT_TRUE(testsupport::awaitTask(clients.promocode.verifyReferralCode(kDevice, 7)));
}

TEST_F(ReplyRules, AnEmptyUserIdStillSendsTheRequestWithAnEmptySegment) {
    backend.setReply("POST", "/app/logs/", Reply::text("{}", 200, "application/json"));
    testsupport::awaitTask(clients.app.sendLogs(QString(), QStringLiteral("log")));
    // Stops the test here unless exactly one request arrived, because first() must not be called
    // on an empty list.
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().path, QStringLiteral("/app/logs/"));
}

// One failing notification fails the whole list, but only after every element has finished
// (each one's picture included).
TEST_F(ReplyRules, NotificationsFailAsAWholeAfterEveryElementFinished) {
    // Shared, because copying the loader copies its captures; every copy then appends to the one
    // list read below.
    auto loads = std::make_shared<QStringList>();
    NotificationModel::ImageLoader loader = [loads](QString url) -> QCoro::Task<QByteArray> {
        loads->append(url);
        co_return QByteArray("png");
    };
    // A separate client over the fixture's transport, so that its pictures come from the recording
    // loader.
    NotificationsApi api(clients.http, clients.dio, loader);
    // With complete false the element lacks message_en, which is enough to make it fail.
    const auto element = [](int id, bool complete) {
        QJsonObject o{{"id", id},
                      {"message_ru", "ру"},
                      {"type", "info"},
                      {"created", "2026-01-01T10:00:00"},
                      {"image_url", QStringLiteral("https://img/%1").arg(id)}};
        if (complete) o.insert("message_en", "en");
        return o;
    };
    backend.setReply(
        "GET", "/notifications/{id}",
        Reply::json(QJsonArray{element(1, true), element(2, false), element(3, true)}));

    const std::exception_ptr error = failureOf(api.getNotifications(kAccount));
    EXPECT_TRUE(isA<TypeError>(error));
    // Element 2 fails before its picture is requested, yet element 3 behind it still loads its
    // own. Stopping at the first failure would leave only the first URL here.
    EXPECT_EQ(*loads, QStringList({"https://img/1", "https://img/3"}));

    // The ids run 3, 1 so that a client sorting by id would be caught: the result must keep the
    // order of the reply.
    backend.setReply("GET", "/notifications/{id}",
                     Reply::json(QJsonArray{element(3, true), element(1, true)}));
    const QList<NotificationModel> list = testsupport::awaitTask(api.getNotifications(kAccount));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 3);
    EXPECT_EQ(list[1].id, 1);
    EXPECT_EQ(list[0].imageBytes, QByteArray("png"));
}

}  // namespace

/*
 * Builds a table in which a row pairs a coroutine that makes one client call and checks the
 * decoded reply with the HTTP request the call has to produce and the texts tied to a failed
 * status. Data flows from `prepare` through a shared Context into `call`, so where a row has a
 * `prepare`, it must finish first and receive the same Context and the same backend. Expected ids
 * and list sizes are literals that rest on the fake backend's starting data. Several rows expect
 * the same id, so a row must not see what another row left behind.
 */
#pragma once

// Every backend client operation with the request it must send and its status rules. The
// request test and the status test walk the same table.

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <vector>

#include "remote_fixture.h"

namespace remotetest {

// Being inline constants at namespace scope, this and kDevice can be used in the row lambdas
// without a capture, and all files that include the header share one object.
inline const QString kAccount = devbackend::fake::kAccountId;
// The rows lean on how the backend links this id to kAccount: getSubaccount expects it first in
// the account's list, and checkHasParentSubaccount expects kAccount as its parent.
inline const QString kDevice =
    QStringLiteral("8c1f0a5e2b7d4c9a1e6f3b2d5a7c9e10_4b2a");  // one of its devices

// Values an operation needs from an earlier request (a captcha, a payment).
struct Context {
    // Written by the `prepare` of sendCaptchaPuzzlePartPosition and read by its `call`; it stays a
    // null string for the other rows.
    QString captchaId;
    // Written by the `prepare` of getPaymentStatus. If the link came without an id this is empty,
    // and the status request then misses the expected path ending in pay_000001.
    QString paymentId;
};

using Prepare = std::function<QCoro::Task<>(Clients&, Context&)>;
using Call = std::function<QCoro::Task<>(Clients&, Context&)>;
using Query = QList<QPair<QString, QString>>;

// One row of the table. It is an aggregate filled with designated initializers, which C++ requires
// in declaration order, so moving a field here stops the rows from compiling. A field that a row
// leaves out takes its default: an empty string or list, no JSON, or true for the two flags.
struct OperationCase {
    // Tells rows apart, so two rows for one method carry a suffix, such as
    // getTrafficInfo_whitelist and getTrafficInfo_regular. It is a bare pointer, which is fine for
    // the string literals used here because they live as long as the program.
    const char* name;
    // Makes the client call and checks the decoded reply. The lambdas are coroutines that take
    // Clients and Context by reference, so both must outlive the returned task. Inside them only
    // EXPECT checks work: the fatal ASSERT macros contain a plain return, which a coroutine may
    // not have. Where a later check needs an earlier one to hold, the rows use an if or co_return.
    Call call;
    // The request, as the backend records it (path and query decoded).
    QString method;
    // Holds the path alone; parameters belong in `query`. For getTrafficInfo the two rows share
    // one path and differ only in wl=1 against wl=0.
    QString path;
    // A list of pairs keeps the order of the parameters, and comparing two lists is sensitive to
    // that order. Empty means that no parameter is expected.
    Query query;
    // No value means that no JSON body is expected, which is not the same as an empty object.
    // Types count in the comparison: the number 123456 differs from the string "123456", and a
    // member that is null differs from one that is absent.
    std::optional<QJsonObject> json;  // the JSON body, member by member with types
    // Used by getOAuthTokens alone, the one row whose body is a form.
    Query form;                       // or the form fields, in order
    // Raw bytes, so the encoding of the body is part of what is compared; see sendLogs.
    QByteArray text;                  // or a text body
    // Set in the rows that have a JSON, form or text body. POST and PUT rows without a body, such
    // as acceptTos, leave it empty.
    QByteArray contentType;
    // Filled in only by the ServerApi rows.
    QByteArray accept;
    // The status rules; `conventions` false for the operations with rules of their own.
    QString prefix;
    // Not always the method's name: getAllConfigs has getXraySubscription here,
    // getAvailableConfigTests has getAvailableTests, and getSubscriptionInfo carries extra text.
    // Copy the exact string when adding a row instead of deriving it from `name`.
    QString logName;
    // The trailing space matters in rows that keep `appendStatus`, since it parts the text from
    // what follows. Rows that turn the flag off hold a complete sentence without one.
    QString statusMessage;
    // Turned off in four AuthApi rows, whose messages are whole sentences. The registerUser row
    // keeps the default, so the choice is made per operation and not per API.
    bool appendStatus = true;
    // False for getOAuthTokens and getIpCountryCode, which therefore give no `statusMessage`.
    bool conventions = true;
    // Optional: most rows leave it empty, and calling an empty std::function throws
    // std::bad_function_call, so test it before use. It sends a request of its own, which reaches
    // the backend ahead of the one the row describes.
    Prepare prepare;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OperationCase. With it a failing parameterised test shows the row's name instead of a dump of
// the object's bytes.
inline void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

// Returns a new vector on each call, and building it sends nothing: requests start only when a
// row's `call` or `prepare` is invoked. The lambdas capture nothing, which matters for coroutines,
// because captures live in the lambda object and would dangle if that object were destroyed while
// the task was suspended. Values they need come from their parameters, their own locals or
// namespace constants.
inline std::vector<OperationCase> operationCases() {
    using Q = Query;
    // Shared by rows of several APIs, so an edit here changes the expected message of all of them.
    // Each row stores its own copy, and the local may go once the table is built.
    const QString generic = QStringLiteral("Unexpected error: ");
    // Used by the payment rows for links, status and cancelling; the plan and packet lists have
    // messages of their own.
    const QString statusCode = QStringLiteral("Unexpected status code: ");
    return {
        // ---- AuthApi ----
        {.name = "getCaptchaData",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The image check looks at raw bytes: a PNG file begins with byte 0x89 and the
             // letters PNG, so a field left as base64 text would fail. The hex escape ends before
             // the P because P is not a hex digit.
             const CaptchaDataModel captcha = co_await c.auth.getCaptchaData();
             EXPECT_EQ(captcha.id, QStringLiteral("cap_1"));
             EXPECT_TRUE(captcha.backgroundImage.startsWith("\x89PNG"));
         },
         .method = "POST",
         .path = "/captcha/generate",
         .query = Q{{"quality", "high"}},
         .prefix = "auth_api",
         .logName = "getCaptchaData",
         .statusMessage = "Captcha generate error",
         .appendStatus = false},
        {.name = "sendCaptchaPuzzlePartPosition",
         .call = [](Clients& c, Context& ctx) -> QCoro::Task<> {
             // The number must arrive as the JSON number 182. The captcha id comes from `prepare`,
             // while the expected body names cap_1 outright, so the row also needs the backend to
             // give that id to the captcha fetched there.
             const qint64 x = 182;
             co_await c.auth.sendCaptchaPuzzlePartPosition(ctx.captchaId, x);
         },
         .method = "POST",
         .path = "/captcha/verify",
         .json = QJsonObject{{"captcha_id", "cap_1"}, {"x_position", 182}},
         .contentType = "application/json",
         .prefix = "auth_api",
         .logName = "sendCaptchaPuzzlePartPosition",
         .statusMessage = "Invalid captcha ID, max attempts exceeded, or incorrect position",
         .appendStatus = false,
         .prepare = [](Clients& c, Context& ctx) -> QCoro::Task<> {
             // The position check refers to a captcha that the backend has issued, so one is
             // requested first and its id is handed on through the Context.
             const CaptchaDataModel captcha = co_await c.auth.getCaptchaData();
             ctx.captchaId = captcha.id;
         }},
        {.name = "registerUser",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Covers both states of an optional argument: the device is sent as a string, while
             // the missing captcha must still appear in the body as captcha_id with a null value.
             // Leaving the member out would not match.
             const std::optional<QString> device = kDevice;
             const std::optional<QString> captcha;
             co_await c.auth.registerUser(QStringLiteral("user@vovezaz.test"), device,
                                          QStringLiteral("Office laptop"), captcha);
         },
         .method = "POST",
         .path = "/auth",
         .json = QJsonObject{{"email", "user@vovezaz.test"},
                             {"device_id", kDevice},
                             {"device_name", "Office laptop"},
                             {"captcha_id", QJsonValue()}},
         .contentType = "application/json",
         .prefix = "auth_api",
         .logName = "registerUser",
         .statusMessage = "Auth Unexpected error: "},
        {.name = "verifyCode",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The code is passed as text but expected as a JSON number, so "0123456" becomes
             // 123456 and the leading zero is lost. The zero is in the input to pin down that
             // conversion.
             const QString account = co_await c.auth.verifyCode(QStringLiteral("user@vovezaz.test"),
                                                                QStringLiteral("0123456"));
             EXPECT_EQ(account, kAccount);
         },
         .method = "POST",
         .path = "/auth/verify",
         .json = QJsonObject{{"email", "user@vovezaz.test"}, {"token", 123456}},
         .contentType = "application/json",
         .prefix = "auth_api",
         .logName = "verifyCode",
         .statusMessage = "Invalid token or validation error",
         .appendStatus = false},
        {.name = "authWithGoogle",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The token sent here is the same constant that the getOAuthTokens row expects to
             // receive, so the two rows together cover both steps of the Google sign-in.
             const QString account = co_await c.auth.authWithGoogle(
                 kDevice, QStringLiteral("Office laptop"), devbackend::fake::kGoogleIdToken);
             EXPECT_EQ(account, kAccount);
         },
         .method = "POST",
         .path = "/auth/google",
         .json = QJsonObject{{"id_token", devbackend::fake::kGoogleIdToken},
                             {"device_id", kDevice},
                             {"device_name", "Office laptop"}},
         .contentType = "application/json",
         .prefix = "auth_api",
         .logName = "authWithGoogle",
         .statusMessage = "Invalid Google token",
         .appendStatus = false},
        {.name = "getOAuthTokens",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Only the code and the redirect address are passed in. The client has to add its id,
             // its secret and the grant type itself, and the expected form lists all five fields
             // with decoded values, so the address appears without percent escapes.
             const QJsonObject tokens = co_await c.auth.getOAuthTokens(
                 devbackend::fake::kGoogleAuthCode, QStringLiteral("http://127.0.0.1:3000/"));
             // The tokens come back as a plain JSON object, and a missing key yields an empty
             // string here instead of a crash, so the comparison simply fails.
             EXPECT_EQ(tokens.value("id_token").toString(), devbackend::fake::kGoogleIdToken);
             EXPECT_TRUE(tokens.value("access_token").isString());
         },
         .method = "POST",
         .path = "/oauth2/token",
         .form = Q{{"code", devbackend::fake::kGoogleAuthCode},
                   {"client_id", kClientId},
                   {"client_secret", kClientSecret},
                   {"redirect_uri", "http://127.0.0.1:3000/"},
                   {"grant_type", "authorization_code"}},
         .contentType = "application/x-www-form-urlencoded",
         .conventions = false},

        // ---- SubscriptionApi ----
        {.name = "getSubscriptionInfo",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The call takes only the account; the platform=windows parameter in the expected
             // query is added by the client.
             const SubscriptionInfoModel info =
                 co_await c.subscription.getSubscriptionInfo(kAccount);
             EXPECT_EQ(info.email, devbackend::fake::kAccountEmail);
             EXPECT_TRUE(info.plan && info.servers);
             // A failed EXPECT does not stop the coroutine, so this leaves before the lines below
             // dereference an empty `plan` or `servers`.
             if (!info.plan || !info.servers) co_return;
             EXPECT_EQ(info.plan->callback, QStringLiteral("premium365days"));
             EXPECT_EQ(info.servers->size(), 6);
         },
         .method = "GET",
         .path = "/subscription/" + kAccount,
         .query = Q{{"platform", "windows"}},
         .prefix = "subscription_api",
         .logName = "getSubscriptionInfo error:",
         .statusMessage = "Failed to get subscription info: "},
        {.name = "getTrafficInfo_whitelist",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The flag true must turn into wl=1. The limit is compared as the text "50", not as a
             // number.
             const TrafficInfoModel traffic =
                 co_await c.subscription.getTrafficInfo(kAccount, true);
             EXPECT_EQ(traffic.trafficLimit, QStringLiteral("50"));
             EXPECT_TRUE(traffic.isLimited);
         },
         .method = "GET",
         .path = "/used-data/" + kAccount,
         .query = Q{{"wl", "1"}},
         .prefix = "subscription_api",
         .logName = "getUsedTrafficInfo",
         .statusMessage = "Unexpected status code in getUsedTrafficInfo: "},
        {.name = "getTrafficInfo_regular",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The counterpart with false: the parameter is still sent, as wl=0, and is not
             // dropped.
             const TrafficInfoModel traffic =
                 co_await c.subscription.getTrafficInfo(kAccount, false);
             EXPECT_FALSE(traffic.isLimited);
         },
         .method = "GET",
         .path = "/used-data/" + kAccount,
         .query = Q{{"wl", "0"}},
         .prefix = "subscription_api",
         .logName = "getUsedTrafficInfo",
         .statusMessage = "Unexpected status code in getUsedTrafficInfo: "},
        {.name = "getTestConfig",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The test's id comes before the account both in the arguments and in the path.
             // Swapping the two strings would still compile, and the expected path is what catches
             // it.
             const QString config =
                 co_await c.subscription.getTestConfig(QStringLiteral("trojan-443"), kAccount);
             // The quotes are part of the searched text, so the config must hold trojan as a
             // complete JSON string; the id trojan-443 alone would not satisfy this.
             EXPECT_TRUE(config.contains(QStringLiteral("\"trojan\"")));
         },
         .method = "GET",
         .path = "/connectivity-check/test-config/trojan-443/" + kAccount,
         .prefix = "subscription_api",
         .logName = "getTestConfig",
         .statusMessage = "Unexpected status code in getTestConfig: "},
        {.name = "getAvailableConfigTests",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             const QList<ConfigModel> tests = co_await c.subscription.getAvailableConfigTests();
             EXPECT_EQ(tests.size(), 3);
             // Guards the index below: reading element 1 of a shorter list is out of range, and
             // the size check above only records its failure.
             if (tests.size() == 3) {
                 EXPECT_EQ(tests[1].port, 8443);
             }
         },
         .method = "GET",
         .path = "/connectivity-check/available-tests",
         .query = Q{{"version", "v2"}},
         .prefix = "subscription_api",
         .logName = "getAvailableTests",
         .statusMessage = "Unexpected status code in getAvailableTests: "},
        {.name = "acceptTos",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // A POST with no body: the account is in the path, and `json` stays without a value.
             co_await c.subscription.acceptTos(kAccount);
         },
         .method = "POST",
         .path = "/accept-tos/" + kAccount,
         .prefix = "subscription_api",
         .logName = "acceptTos",
         .statusMessage = "Unexpected status code in acceptTos: "},
        {.name = "restoreSubscription",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Here the account travels in the body as the member mac, not in the path as in
             // acceptTos.
             co_await c.subscription.restoreSubscription(kAccount);
         },
         .method = "POST",
         .path = "/payment/renew_recurring_subscription",
         .json = QJsonObject{{"mac", kAccount}},
         .contentType = "application/json",
         .prefix = "subscription_api",
         .logName = "restoreSubscription",
         .statusMessage = "Unexpected status code in restoreSubscription: "},

        // ---- PaymentApi ----
        {.name = "getSubscriptionPlans",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // A non-empty user id must be sent as the mac parameter; the next row covers the call
             // without one.
             const auto plans = co_await c.payment.getSubscriptionPlans(kAccount);
             EXPECT_EQ(plans.size(), 4);
             if (!plans.isEmpty()) {
                 EXPECT_EQ(plans[0].callback, QStringLiteral("simple30days"));
             }
         },
         .method = "GET",
         .path = "/payment/plans",
         .query = Q{{"mac", kAccount}},
         .prefix = "payment_api",
         .logName = "getSubscriptionPlans",
         .statusMessage = "Failed to get subscriptions plans products: "},
        {.name = "getSubscriptionPlans_noUser",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // With a null string the mac parameter must be left out altogether, not sent empty,
             // so the row has no `query`. The reply is not checked because this row is about the
             // request.
             co_await c.payment.getSubscriptionPlans(QString());
         },
         .method = "GET",
         .path = "/payment/plans",
         .prefix = "payment_api",
         .logName = "getSubscriptionPlans",
         .statusMessage = "Failed to get subscriptions plans products: "},
        {.name = "getWhiteListPackages",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // A null user must give a request without parameters, as with the plans. The three
             // entries are then checked in the order the client returns them.
             const auto packets = co_await c.payment.getWhiteListPackages(QString());
             EXPECT_EQ(packets.size(), 3);
             // Leaves early on a wrong count, since the checks below read elements 0 and 2.
             if (packets.size() != 3) co_return;
             EXPECT_EQ(packets[0].callback, QStringLiteral("wl-100gb"));  // reply order reversed
             EXPECT_EQ(packets[2].callback, QStringLiteral("wl-10gb"));
         },
         .method = "GET",
         .path = "/payment/whitelist-packets",
         .prefix = "payment_api",
         .logName = "getWhiteListPackages",
         .statusMessage = "Failed to get whitelist packages: "},
        {.name = "getWhiteListPackages_user",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Any non-empty id will do to show that the mac parameter is added; the reply is not
             // examined.
             co_await c.payment.getWhiteListPackages(QStringLiteral("abc"));
         },
         .method = "GET",
         .path = "/payment/whitelist-packets",
         .query = Q{{"mac", "abc"}},
         .prefix = "payment_api",
         .logName = "getWhiteListPackages",
         .statusMessage = "Failed to get whitelist packages: "},
        {.name = "generatePaymentLink_plan",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The false flag selects a plan: the product goes into the body as plan, and the
             // provider's path, passed with its leading slash, is placed between /payment and
             // /create. So "/stripe" gives /payment/stripe/create.
             const PaymentLink link = co_await c.payment.generatePaymentLink(
                 QStringLiteral("premium365days"), false, kAccount, QStringLiteral("/stripe"));
             EXPECT_EQ(link.paymentId, QStringLiteral("pay_000001"));
             // A missing link turns into an empty string, which fails the check without touching
             // an empty optional. Only the end is compared, so the server's address does not
             // matter.
             EXPECT_TRUE(link.url.value_or(QString()).endsWith(QStringLiteral("/pay/pay_000001")));
         },
         .method = "POST",
         .path = "/payment/stripe/create",
         .json = QJsonObject{{"mac", kAccount}, {"plan", "premium365days"}},
         .contentType = "application/json",
         .prefix = "payment_api",
         .logName = "generatePaymentLink",
         .statusMessage = statusCode},
        {.name = "generatePaymentLink_packet",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The true flag changes two things against the row above: whitelist-packets is
             // inserted in the path before the provider, and the product's key in the body becomes
             // packet instead of plan.
             co_await c.payment.generatePaymentLink(QStringLiteral("wl-50gb"), true, kAccount,
                                                    QStringLiteral("/cryptomus"));
         },
         .method = "POST",
         .path = "/payment/whitelist-packets/cryptomus/create",
         .json = QJsonObject{{"mac", kAccount}, {"packet", "wl-50gb"}},
         .contentType = "application/json",
         .prefix = "payment_api",
         .logName = "generatePaymentLink",
         .statusMessage = statusCode},
        {.name = "generateRussianCardPaymentLink",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Unlike generatePaymentLink this is a GET without a body: the account and the
             // product are path segments, in that order, and redirect=web is added by the client.
             const PaymentLink link = co_await c.payment.generateRussianCardPaymentLink(
                 QStringLiteral("legend365days"), false, kAccount);
             EXPECT_TRUE(link.url && link.paymentId);
         },
         .method = "GET",
         .path = "/payment/generate/" + kAccount + "/legend365days",
         .query = Q{{"redirect", "web"}},
         .prefix = "payment_api",
         .logName = "generateRussianCardPaymentLink",
         .statusMessage = statusCode},
        {.name = "generateRussianCardPaymentLink_packet",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // For a packet only the path changes, with whitelist-packets placed before generate;
             // the query is the same as for a plan.
             co_await c.payment.generateRussianCardPaymentLink(QStringLiteral("wl-10gb"), true,
                                                               kAccount);
         },
         .method = "GET",
         .path = "/payment/whitelist-packets/generate/" + kAccount + "/wl-10gb",
         .query = Q{{"redirect", "web"}},
         .prefix = "payment_api",
         .logName = "generateRussianCardPaymentLink",
         .statusMessage = statusCode},
        {.name = "getPaymentStatus",
         .call = [](Clients& c, Context& ctx) -> QCoro::Task<> {
             // The payment was just created by `prepare` and nothing has paid it, hence pending.
             const auto status = co_await c.payment.getPaymentStatus(ctx.paymentId);
             EXPECT_EQ(status, PaymentStatus::pending);
         },
         .method = "GET",
         .path = "/payment/status/pay_000001",
         .prefix = "payment_api",
         .logName = "getPaymentStatus",
         .statusMessage = statusCode,
         .prepare = [](Clients& c, Context& ctx) -> QCoro::Task<> {
             // Creates the payment whose status is asked for. The expected path names pay_000001,
             // the same id as in generatePaymentLink_plan, so it must be the id the backend gives
             // to this payment.
             const PaymentLink link = co_await c.payment.generatePaymentLink(
                 QStringLiteral("premium30days"), false, kAccount, QStringLiteral("/freekassa"));
             ctx.paymentId = link.paymentId.value_or(QString());
         }},
        {.name = "cancelSubscription",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             co_await c.payment.cancelSubscription(kAccount);
         },
         .method = "POST",
         .path = "/payment/cancel_subscription",
         .json = QJsonObject{{"mac", kAccount}},
         .contentType = "application/json",
         .prefix = "payment_api",
         .logName = "cancelSubscription",
         .statusMessage = statusCode},

        // ---- PromocodeApi ----
        {.name = "verifyPromoCode",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The member mac carries the device id here, while in the payment rows it carries the
             // account.
             const std::optional<QString> device = kDevice;
             const qint64 days =
                 co_await c.promocode.verifyPromoCode(device, devbackend::fake::kPromoCode);
             EXPECT_EQ(days, 7);
         },
         .method = "POST",
         .path = "/promocode/apply",
         .json = QJsonObject{{"mac", kDevice}, {"promocode", devbackend::fake::kPromoCode}},
         .contentType = "application/json",
         .prefix = "promocode_api",
         .logName = "verifyPromoCode",
         .statusMessage = generic},
        {.name = "verifyPromoCode_noDevice",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Without a device the member mac must stay in the body with a null value. This
             // differs from the payment lists, where a missing user removes the parameter.
             const std::optional<QString> device;
             co_await c.promocode.verifyPromoCode(device, devbackend::fake::kPromoCode);
         },
         .method = "POST",
         .path = "/promocode/apply",
         .json = QJsonObject{{"mac", QJsonValue()}, {"promocode", devbackend::fake::kPromoCode}},
         .contentType = "application/json",
         .prefix = "promocode_api",
         .logName = "verifyPromoCode",
         .statusMessage = generic},
        {.name = "verifyReferralCode",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The id must be sent as the JSON number 4242, not as text.
             const qint64 id = 4242;
             const bool applied = co_await c.promocode.verifyReferralCode(kDevice, id);
             EXPECT_TRUE(applied);
         },
         .method = "POST",
         .path = "/referalcode/apply",
         .json = QJsonObject{{"mac", kDevice}, {"id", 4242}},
         .contentType = "application/json",
         .prefix = "promocode_api",
         .logName = "verifyReferralCode",
         .statusMessage = generic},

        // ---- SubaccountApi ----
        {.name = "getSubaccount",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The devices come back as raw JSON objects, so the check reads the key mac directly.
             // The guard keeps element 0 from being read in an empty list.
             const QList<QJsonObject> devices = co_await c.subaccount.getSubaccount(kAccount);
             EXPECT_EQ(devices.size(), 2);
             if (!devices.isEmpty()) {
                 EXPECT_EQ(devices[0].value("mac").toString(), kDevice);
             }
         },
         .method = "GET",
         .path = "/subaccount/" + kAccount,
         .prefix = "subaccount_api",
         .logName = "getSubaccount",
         .statusMessage = "Failed to fetch Subaccount: "},
        {.name = "checkHasParentSubaccount",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Comparing an optional with a plain string is false when the optional is empty, so a
             // missing parent fails the check below without a dereference.
             const std::optional<QString> parent =
                 co_await c.subaccount.checkHasParentSubaccount(kDevice);
             EXPECT_EQ(parent, kAccount);
         },
         .method = "GET",
         .path = "/parent-info/" + kDevice,
         .prefix = "subaccount_api",
         .logName = "checkHasParentSubaccount",
         .statusMessage = generic},
        {.name = "addSubaccount",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The body names the account parent and the new device sub_account, so swapping the
             // first two arguments would show up there.
             co_await c.subaccount.addSubaccount(kAccount, QStringLiteral("f00dfeed_01"),
                                                 QStringLiteral("Kitchen PC"));
         },
         .method = "POST",
         .path = "/subaccount/add",
         .json = QJsonObject{{"parent", kAccount},
                             {"sub_account", "f00dfeed_01"},
                             {"device_name", "Kitchen PC"}},
         .contentType = "application/json",
         .prefix = "subaccount_api",
         .logName = "addSubaccount",
         .statusMessage = "Failed to add subaccount: "},
        {.name = "deleteSubaccount",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Only the device is named, in the path; the owning account is not part of the
             // request.
             co_await c.subaccount.deleteSubaccount(kDevice);
         },
         .method = "DELETE",
         .path = "/subaccount/" + kDevice,
         .prefix = "subaccount_api",
         .logName = "deleteSubaccount",
         .statusMessage = generic},

        // ---- NotificationsApi ----
        {.name = "getNotifications",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             const auto notifications = co_await c.notifications.getNotifications(kAccount);
             EXPECT_EQ(notifications.size(), 3);
             // Elements 0 to 2 are read below, so a wrong count has to end the coroutine here.
             if (notifications.size() != 3) co_return;
             EXPECT_EQ(notifications[0].id, 1);
             EXPECT_TRUE(notifications[1].hasImage());
             EXPECT_EQ(notifications[2].type, QStringLiteral("referral"));
         },
         .method = "GET",
         .path = "/notifications/" + kAccount,
         .prefix = "notifications_api",
         .logName = "getNotifications",
         .statusMessage = generic},
        {.name = "markNotificationAsRead",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The numeric id ends up as the last path segment, after the account, and the PUT has
             // no body.
             const qint64 id = 2;
             co_await c.notifications.markNotificationAsRead(kAccount, id);
         },
         .method = "PUT",
         .path = "/notifications/" + kAccount + "/2",
         .prefix = "notifications_api",
         .logName = "markNotificationAsRead",
         .statusMessage = generic},

        // ---- QuestsApi ----
        {.name = "getDailyPrizeValue",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Checks that the status and the prize type arrive as enum values, which the client
             // has to map from the reply.
             const QuestsPrizeModel prize = co_await c.quests.getDailyPrizeValue(kAccount);
             EXPECT_EQ(prize.status, QuestsPrizeStatusType::success);
             EXPECT_EQ(prize.prize.type, QuestsItemType::discount);
         },
         .method = "GET",
         .path = "/quests/" + kAccount + "/roll",
         .prefix = "quests_api",
         .logName = "getDailyPrizeValue",
         .statusMessage = generic},
        {.name = "getQuestList",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Takes no account, yet the request must carry platform=windows, which the client
             // adds.
             const QList<QuestsItemModel> quests = co_await c.quests.getQuestList();
             EXPECT_EQ(quests.size(), 3);
         },
         .method = "GET",
         .path = "/quests/available",
         .query = Q{{"platform", "windows"}},
         .prefix = "quests_api",
         .logName = "getQuestList",
         .statusMessage = generic},
        {.name = "markChallengeAsCompleted",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             co_await c.quests.markChallengeAsCompleted(kAccount, QStringLiteral("google_maps"));
         },
         .method = "POST",
         .path = "/quests/claim/" + kAccount + "/google_maps",
         .prefix = "quests_api",
         .logName = "markChallengeAsCompleted",
         .statusMessage = generic},

        // ---- IpApi ----
        {.name = "getIpCountryCode",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The result is optional, so an empty one counts as unequal to NL and fails the
             // check.
             const std::optional<QString> country = co_await c.ip.getIpCountryCode();
             EXPECT_EQ(country, QStringLiteral("NL"));
         },
         .method = "GET",
         .path = "/my_ip",
         .prefix = "ip_api",
         .logName = "getIpCountryCode()",
         .conventions = false},

        // ---- ServerApi ----
        {.name = "getServerConfig",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // With no test configuration the query holds the format alone; the next row shows the
             // parameters that one adds.
             const std::optional<ConfigModel> none;
             const QString config =
                 co_await c.server.getServerConfig(kAccount, none, QStringLiteral("nl-ams"));
             // Broken JSON gives an empty object here, and indexing a missing array gives an
             // undefined value whose text is empty. Bad input therefore fails the two checks below
             // instead of crashing.
             const QJsonObject object = QJsonDocument::fromJson(config.toUtf8()).object();
             EXPECT_EQ(object.value("outbounds")[0]["tag"].toString(),
                       QStringLiteral("Netherlands"));
             EXPECT_EQ(object.value("inbounds")[0]["type"].toString(), QStringLiteral("tun"));
         },
         .method = "GET",
         .path = "/credentials/" + kAccount + "/nl-ams",
         .query = Q{{"format", "singbox-json-v3"}},
         .accept = "application/json",
         .prefix = "server_api",
         .logName = "getServerConfig",
         .statusMessage = "Failed to load server link "},
        {.name = "getServerConfig_testConfiguration",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Four of the five values must reach the query: de-fra as lb_location, vless as
             // protocol, dl.google.com as sni and 8443 as port, in that order after the format.
             // The first one, reality-8443, appears nowhere in the request.
             const std::optional<ConfigModel> test =
                 ConfigModel{QStringLiteral("reality-8443"), QStringLiteral("de-fra"),
                             QStringLiteral("vless"), QStringLiteral("dl.google.com"), 8443};
             const QString config =
                 co_await c.server.getServerConfig(kAccount, test, QStringLiteral("de-fra"));
             // The text has no space after the colon, so this matches only compact JSON; indented
             // output would fail even with the right port.
             EXPECT_TRUE(config.contains(QStringLiteral("\"server_port\":8443")));
         },
         .method = "GET",
         .path = "/credentials/" + kAccount + "/de-fra",
         .query = Q{{"format", "singbox-json-v3"},
                    {"lb_location", "de-fra"},
                    {"protocol", "vless"},
                    {"sni", "dl.google.com"},
                    {"port", "8443"}},
         .accept = "application/json",
         .prefix = "server_api",
         .logName = "getServerConfig",
         .statusMessage = "Failed to load server link "},
        {.name = "getAllConfigs",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // All configs come in one array, and its size of 6 agrees with the number of servers
             // in the getSubscriptionInfo row. Index 2 also pins the order.
             const QJsonArray configs = co_await c.server.getAllConfigs(kAccount);
             EXPECT_EQ(configs.size(), 6);
             EXPECT_EQ(configs[2]["outbounds"][0]["tag"].toString(), QStringLiteral("Finland"));
         },
         .method = "GET",
         .path = "/xray-subscription/" + kAccount,
         .query = Q{{"format", "singbox-json-v3"}},
         .accept = "application/json",
         .prefix = "server_api",
         .logName = "getXraySubscription",
         .statusMessage = "Failed to load xray subscription "},

        // ---- AppApi ----
        {.name = "sendLogs",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The Cyrillic word makes the encoding visible: the text has 15 characters, but as
             // UTF-8 it takes 21 bytes, because each of the six Cyrillic letters needs two. The
             // expected body is a byte string, so any other encoding fails.
             co_await c.app.sendLogs(kAccount, QStringLiteral("line 1\nстрока 2"));
         },
         .method = "POST",
         .path = "/app/logs/" + kAccount,
         .text = "line 1\nстрока 2",
         .contentType = "text/plain",
         .prefix = "app_api",
         .logName = "sendLogs",
         .statusMessage = generic},
        {.name = "getDefaultDnsServers",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The list is compared whole, so the order of the two addresses counts too.
             const DefaultDnsModel dns = co_await c.app.getDefaultDnsServers();
             EXPECT_EQ(dns.base, QStringList({"1.1.1.1", "8.8.8.8"}));
             EXPECT_EQ(dns.adFree.size(), 2);
         },
         .method = "GET",
         .path = "/app/get-dns",
         .prefix = "app_api",
         .logName = "getDefaultDnsServers",
         .statusMessage = generic},
        {.name = "getWebsiteMirrors",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             const QStringList mirrors = co_await c.app.getWebsiteMirrors();
             EXPECT_EQ(mirrors.size(), 2);
         },
         .method = "GET",
         .path = "/app/get-website-mirrors",
         .prefix = "app_api",
         .logName = "getWebsiteMirrors",
         .statusMessage = generic},
        {.name = "getExceptionsDomains",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The outbound name is the last path segment, and the account stands before it.
             const auto rules =
                 co_await c.app.getExceptionsDomains(kAccount, QStringLiteral("direct"));
             EXPECT_EQ(rules.size(), 2);
             if (rules.size() == 2) {
                 EXPECT_EQ(rules[1].name, QStringLiteral("gosuslugi.ru"));
             }
         },
         .method = "GET",
         .path = "/app/routing/domains/" + kAccount + "/direct",
         .prefix = "app_api",
         .logName = "getExceptionsDomains",
         .statusMessage = generic},
        {.name = "addExceptionsDomain",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The returned 100 is the id the backend gives to the new rule. When adding a rule
             // the outbound goes into the body, whereas listing and clearing put it in the path.
             const qint64 id = co_await c.app.addExceptionsDomain(
                 kAccount, QStringLiteral("example.org"), QStringLiteral("proxy"));
             EXPECT_EQ(id, 100);
         },
         .method = "POST",
         .path = "/app/routing/domains/" + kAccount,
         .json = QJsonObject{{"domain", "example.org"}, {"outbound", "proxy"}},
         .contentType = "application/json",
         .prefix = "app_api",
         .logName = "addExceptionsDomain",
         .statusMessage = generic},
        {.name = "deleteExceptionsDomain",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Deletes one rule by its numeric id, placed right after the account in the path.
             const qint64 id = 2;
             co_await c.app.deleteExceptionsDomain(kAccount, id);
         },
         .method = "DELETE",
         .path = "/app/routing/domains/" + kAccount + "/2",
         .prefix = "app_api",
         .logName = "deleteExceptionsDomain",
         .statusMessage = generic},
        {.name = "deleteAllExceptionsDomains",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // Clears a whole outbound: the extra segment clear after its name tells this path
             // apart from the one that deletes a single rule.
             co_await c.app.deleteAllExceptionsDomains(kAccount, QStringLiteral("proxy"));
         },
         .method = "DELETE",
         .path = "/app/routing/domains/" + kAccount + "/proxy/clear",
         .prefix = "app_api",
         .logName = "deleteAllExceptionsDomains",
         .statusMessage = generic},
        {.name = "checkCurrentAppVersion",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The version is compared with the backend's own constant, so raising it there needs
             // no change here. For the link only the ending is checked.
             const UpdateAppInfo info = co_await c.app.checkCurrentAppVersion();
             EXPECT_EQ(info.latestVersion, devbackend::fake::kLatestVersion);
             EXPECT_TRUE(info.link.endsWith(QStringLiteral(".exe")));
         },
         .method = "GET",
         .path = "/app/check-updates",
         .query = Q{{"platform", "windows"}},
         .prefix = "app_api",
         .logName = "checkCurrentAppVersion",
         .statusMessage = generic},
        {.name = "getFAQList",
         .call = [](Clients& c, Context&) -> QCoro::Task<> {
             // The language argument must appear as the query parameter language=ru, and the
             // Russian text checked below shows that the reply's non-ASCII characters were decoded
             // properly.
             const QList<FAQModel> faq = co_await c.app.getFAQList(QStringLiteral("ru"));
             EXPECT_EQ(faq.size(), 3);
             if (!faq.isEmpty()) {
                 EXPECT_TRUE(faq[0].question.startsWith(QStringLiteral("Сколько")));
             }
         },
         .method = "GET",
         .path = "/app/faq",
         .query = Q{{"language", "ru"}},
         .prefix = "app_api",
         .logName = "getFAQList",
         .statusMessage = generic},
    };
}

}  // namespace remotetest

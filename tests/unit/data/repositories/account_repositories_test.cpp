/*
 * Runs the sign-in, subaccount, payment and promotion repositories against a scripted backend and
 * checks which identity each one sends, stores and keeps out of the log. A test sets a reply,
 * awaits a repository call, then looks at the recorded requests and the stored ids. The
 * repositories share one deviceInfo and one logger from the base fixture, so an id stored by one
 * call is there for the next. The user id is the account id when one is stored, else the device
 * id.
 */
#include <stdexcept>

#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/promocode_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/promotions_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "repository_fixture.h"

using namespace repotest;
using testsupport::awaitTask;

namespace {

// Sign-in, devices, payments and codes: the identities they send and keep.
class AccountRepositoriesTest : public RepositoryFixture {
protected:
    AccountRepositoriesTest() { awaitTask(deviceInfoService.init()); }

    // The bare text of a failure the repositories raise.
    template <typename Task>
    std::string failureOf(Task task) {
        // A task hands over its exception where it is awaited, so the wait stands inside the try.
        // If nothing is thrown, the fixed text makes the comparison with an expected message fail
        // readably.
        try {
            awaitTask(std::move(task));
        } catch (const std::exception& e) {
            return describeException(e).toStdString();
        }
        return "no failure";
    }

    // Members are built in the order declared: holder goes into deviceInfoService, and that
    // service and the APIs go into the repositories, so a repository moved above them would be
    // given objects not yet constructed.
    SimpleDeviceDetailsHolder holder;
    DeviceInfoService deviceInfoService{logger, holder, std::make_unique<FakeDetailsReader>()};
    AuthApi authApi{client, dio};
    SubaccountApi subaccountApi{client, dio};
    PaymentApi paymentApi{logger, client, dio};
    PromocodeApi promocodeApi{client, dio};

    AuthRepository auth{logger, authApi, deviceInfo, deviceInfoService};
    SubaccountRepository subaccounts{logger, subaccountApi, deviceInfoService, deviceInfo};
    PaymentRepository payments{paymentApi, deviceInfo};
    PromotionsRepository promotions{logger, promocodeApi, deviceInfo};
};

TEST_F(AccountRepositoriesTest, DeviceIdIsMadeOnceAndNeverLogged) {
    awaitTask(subaccounts.initializeDeviceId());
    const std::optional<QString> made = awaitTask(deviceInfo.getDeviceId());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, awaitTask(deviceInfoService.generateDeviceId()));

    awaitTask(subaccounts.initializeDeviceId());
    EXPECT_EQ(awaitTask(deviceInfo.getDeviceId()), made);
    EXPECT_TRUE(logged("new device id generated and saved"));
    // Generating is repeatable, so a newly made id would be equal too. This log line is what shows
    // that the second call took the stored one.
    EXPECT_TRUE(logged("existing device id found"));

    // Logs the id on purpose: it must come out masked, and the loop also covers the lines written
    // while the id was being made.
    logger.debug("request for " + *made);
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(*made)) << line.toStdString();
}

TEST_F(AccountRepositoriesTest, IdsStoredByAnEarlierRunAreMaskedAtStart) {
    setDeviceId(QStringLiteral("stored-device-4711"));
    signIn(QStringLiteral("stored-account-0815"));
    // Both ids were in storage before this call, and neither is generated or received in this
    // test, so the call has to register the account id for masking as well as the device id.
    awaitTask(subaccounts.initializeDeviceId());

    EXPECT_EQ(awaitTask(deviceInfo.getDeviceId()), QStringLiteral("stored-device-4711"));
    logger.debug("GET /subscription/stored-device-4711 for stored-account-0815");
    const QString log = logLines().join('\n');
    EXPECT_FALSE(log.contains("stored-device-4711"));
    EXPECT_FALSE(log.contains("stored-account-0815"));
}

TEST_F(AccountRepositoriesTest, VerifiedCodeSignsInAndMasksTheAccountId) {
    setDeviceId(QStringLiteral("device-one"));
    backend.setReply("POST", "/auth/verify", Reply::json(QJsonObject{{"account_id", ""}}));
    // An empty account_id in a successful reply counts as a failed code. Nothing is stored, so the
    // user id still falls back to the device id.
    EXPECT_EQ(failureOf(auth.verifyUserCode("a@example.com", "0042")), "Invalid verification code");
    EXPECT_EQ(awaitTask(auth.getUserId()), "device-one");

    backend.setReply("POST", "/auth/verify",
                     Reply::json(QJsonObject{{"account_id", "acct-90210"}}));
    awaitTask(auth.verifyUserCode("a@example.com", "0042"));

    EXPECT_EQ(awaitTask(auth.getUserId()), "acct-90210");
    // The code goes out as a number, so 0042 is sent as 42 without its leading zeros.
    EXPECT_EQ(backend.requests("POST", "/auth/verify").last().jsonBody().value("token"), 42);
    logger.debug("subscription of acct-90210");
    EXPECT_FALSE(logLines().join('\n').contains("acct-90210"));

    awaitTask(auth.delAccountId());
    EXPECT_EQ(awaitTask(auth.getUserId()), "device-one");
}

TEST_F(AccountRepositoriesTest, GoogleSignInNeedsADeviceIdAndAnAccountId) {
    EXPECT_EQ(failureOf(auth.authWithGoogle("id-token")), "No device id");
    EXPECT_TRUE(backend.requests("POST", "/auth/google").isEmpty());

    setDeviceId(QStringLiteral("device-one"));
    backend.setReply("POST", "/auth/google", Reply::json(QJsonObject{{"account_id", ""}}));
    EXPECT_EQ(failureOf(auth.authWithGoogle("id-token")), "No account id received");
    EXPECT_EQ(awaitTask(auth.getAccountId()), std::nullopt);

    backend.setReply("POST", "/auth/google", Reply::json(QJsonObject{{"account_id", "acct-1234"}}));
    awaitTask(auth.authWithGoogle("id-token"));
    EXPECT_EQ(awaitTask(auth.getAccountId()), QStringLiteral("acct-1234"));
    const QJsonObject body = backend.requests("POST", "/auth/google").last().jsonBody();
    EXPECT_EQ(body.value("device_id"), "device-one");
    EXPECT_EQ(body.value("device_name"), "TEST_PC");
}

TEST_F(AccountRepositoriesTest, CaptchaPositionIsRoundedHalfAwayFromZero) {
    backend.setReply("POST", "/captcha/verify", Reply::json(QJsonObject{}));
    // The halves tell this rounding from others: half to even would send 12 for 12.5 and 0 for
    // 0.5, and floor(x + 0.5) would send -2 for -2.5.
    const struct {
        double x;
        int sent;
    } cases[] = {{12.5, 13}, {12.49, 12}, {0.5, 1}, {-2.5, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        backend.clearRequests();
        awaitTask(auth.sendCaptchaPuzzlePartPosition("captcha-1", c.x));
        const QList<Request> sent = backend.requests("POST", "/captcha/verify");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].jsonBody().value("x_position"), c.sent);
    }
}

TEST_F(AccountRepositoriesTest, SubaccountsWithoutAnAccountAreThisDeviceAlone) {
    setDeviceId(QStringLiteral("device-one"));
    const QList<QJsonObject> devices = awaitTask(subaccounts.getSubaccount());

    ASSERT_EQ(devices.size(), 1);
    // In this list mac is the device hash, whereas the payment and code requests below put the
    // device id under the same name.
    EXPECT_EQ(devices[0].value("mac").toString(), awaitTask(deviceInfoService.getDeviceHash()));
    EXPECT_EQ(devices[0].value("device_name").toString(), "TEST_PC");
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AccountRepositoriesTest, AParentAccountBecomesTheAccountOnlyWhenFound) {
    setDeviceId(QStringLiteral("device-one"));
    backend.setReply("GET", "/parent-info/{id}", Reply::json(QJsonObject{{"detail", "x"}}, 500));
    // A failed lookup raises the error and must not be mistaken for having no parent, which is the
    // null reply below and gives an empty result. Neither stores an account.
    EXPECT_THROW(awaitTask(subaccounts.checkHasParentSubaccount()), DioErrorModel);
    EXPECT_EQ(awaitTask(deviceInfo.getAccountId()), std::nullopt);

    backend.setReply("GET", "/parent-info/{id}",
                     Reply::json(QJsonObject{{"parent_mac", QJsonValue()}}));
    EXPECT_EQ(awaitTask(subaccounts.checkHasParentSubaccount()), std::nullopt);
    EXPECT_EQ(awaitTask(deviceInfo.getAccountId()), std::nullopt);

    backend.setReply("GET", "/parent-info/{id}",
                     Reply::json(QJsonObject{{"parent_mac", "parent-77"}}));
    EXPECT_EQ(awaitTask(subaccounts.checkHasParentSubaccount()), QStringLiteral("parent-77"));
    EXPECT_EQ(awaitTask(deviceInfo.getUserId()), "parent-77");
    // All three lookups went out under the device id, the last one too, as the parent becomes the
    // account only after its reply.
    EXPECT_EQ(backend.requests("GET", "/parent-info/device-one").size(), 3);
}

TEST_F(AccountRepositoriesTest, PaymentLinkPathDependsOnProviderAndCallback) {
    setDeviceId(QStringLiteral("device-one"));
    const PaymentLink link{QStringLiteral("https://pay.example/1"), QStringLiteral("pay-1")};
    const QJsonObject reply{{"url", *link.url}, {"payment_id", *link.paymentId}};
    // Two things pick the route. The service decides between a POST with the callback in the body
    // and a GET with it in the path, and a whitelist callback such as wl-10gb moves either kind
    // under whitelist-packets. A POST for such a callback names it packet instead of plan.
    const struct {
        QString callback;
        PaymentService service;
        QString method;
        QString path;
        QString member;  // the body member that carries the callback; "" for none
    } cases[] = {
        {"premium365days", PaymentService::cryptomus, "POST", "/payment/cryptomus/create", "plan"},
        {"premium365days", PaymentService::stripe, "POST", "/payment/stripe/create", "plan"},
        {"wl-10gb", PaymentService::sbp, "POST", "/payment/whitelist-packets/freekassa/create",
         "packet"},
        {"simple30days", PaymentService::russianCard, "GET",
         "/payment/generate/device-one/simple30days", ""},
        {"wl-10gb", PaymentService::sberpay, "GET",
         "/payment/whitelist-packets/generate/device-one/wl-10gb", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((enumText(c.service) + " " + c.callback).toStdString());
        backend.clearRequests();
        backend.setReply(c.method, c.path, Reply::json(reply));

        EXPECT_EQ(awaitTask(payments.generatePaymentLink(c.callback, c.service)), link);

        ASSERT_EQ(backend.requests().size(), 1);
        const Request sent = backend.requests().first();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        if (!c.member.isEmpty()) {
            EXPECT_EQ(sent.jsonBody().value(c.member), c.callback);
            EXPECT_EQ(sent.jsonBody().value("mac"), "device-one");
        }
    }

    backend.clearRequests();
    // This service gets no link from the backend: the result is empty rather than an error, and
    // nothing is sent.
    EXPECT_EQ(awaitTask(payments.generatePaymentLink("premium365days", PaymentService::google)),
              PaymentLink{});
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(enumText(PaymentService::russianCard), "PaymentService.russianCard");
}

TEST_F(AccountRepositoriesTest, CodesAreAppliedToTheDevice) {
    // With no device id stored the call returns false and sends nothing, rather than raising an
    // error.
    EXPECT_FALSE(awaitTask(promotions.applyReferralCode(15)));
    EXPECT_TRUE(backend.requests().isEmpty());

    setDeviceId(QStringLiteral("device-one"));
    // An account is signed in so that the bodies can show the choice: codes go to device-one
    // although an account id is now stored.
    signIn(QStringLiteral("account-two"));
    backend.setReply("POST", "/referalcode/apply", Reply::json(QJsonObject{}));
    backend.setReply("POST", "/promocode/apply", Reply::json(QJsonObject{{"days", 30}}));

    EXPECT_TRUE(awaitTask(promotions.applyReferralCode(15)));
    EXPECT_EQ(awaitTask(promotions.applyPromoCode("SPRING")), 30);

    EXPECT_EQ(backend.requests("POST", "/referalcode/apply").first().jsonBody(),
              (QJsonObject{{"mac", "device-one"}, {"id", 15}}));
    EXPECT_EQ(backend.requests("POST", "/promocode/apply").first().jsonBody(),
              (QJsonObject{{"mac", "device-one"}, {"promocode", "SPRING"}}));
}

}  // namespace

// The e-mail sign-in against the local backend on virtual time: the captcha gate, the code
// request and its resend counter, verification and what a failure leaves behind.

#include <QJsonObject>

#include "auth_fixture.h"
#include "backend_routes.h"

using namespace authtest;
using namespace std::chrono_literals;
using testsupport::awaitTask;

namespace {

const QString kEmail = QStringLiteral("user@example.com");

// Adds the steps of a sign-in to the fixture. They build on each other: requestCode solves the
// puzzle itself, and a code is typed or pasted after that.
class AuthCubitTest : public AuthFixture {
public:
    // The puzzle has to be fetched before it can be answered. A failed ASSERT in a helper leaves
    // only the helper, so the calling test goes on.
    void solveCaptcha() {
        awaitTask(cubit->getCaptchaData());
        ASSERT_TRUE(cubit->state().captchaData.has_value());
        // The answer is 0.4 off the backend's position and still has to be accepted.
        awaitTask(cubit->sendCaptchaPuzzlePartPosition(devbackend::fake::kCaptchaX + 0.4));
        ASSERT_TRUE(cubit->state().isCaptchaCompleted);
    }

    void requestCode(const QString& email = kEmail) {
        solveCaptcha();
        // The blanks around the address make each request exercise the trimming as well.
        cubit->setEmailText(QStringLiteral("  ") + email + QStringLiteral(" "));
        awaitTask(cubit->registerUser());
        ASSERT_EQ(cubit->state().status, AuthStatus::codeSent);
    }

    // One call for each character, as when typing; the index is the box, 0 to 5 for a six-digit
    // code.
    void typeCode(const QString& code) {
        for (int i = 0; i < code.size(); ++i) cubit->updateCodeDigit(code.mid(i, 1), i);
    }

    // An empty box holds one blank, not an empty string, and there are six of them.
    static QStringList blankBoxes() { return QStringList(6, QStringLiteral(" ")); }
};

TEST_F(AuthCubitTest, CodeIsRequestedOnlyWithAFreshlySolvedPuzzle) {
    cubit->setEmailText(kEmail);
    awaitTask(cubit->registerUser());
    EXPECT_TRUE(cubit->state().isCaptchaRequiredError);
    // Still the e-mail step, where the missing puzzle is shown.
    EXPECT_EQ(cubit->state().status, AuthStatus::enterEmail);
    EXPECT_EQ(requestCount("POST", "/auth"), 0);

    requestCode();
    const AuthState sent = cubit->state();
    EXPECT_EQ(sent.email, kEmail);  // trimmed
    // Sending the request uses up the solved puzzle, but captchaData stays, so its id can still be
    // compared below.
    EXPECT_FALSE(sent.isCaptchaCompleted);
    EXPECT_EQ(sent.resendCounter, 60);
    const auto posted = backend.requests("POST", "/auth");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().jsonBody().value("email").toString(), kEmail);
    EXPECT_EQ(posted.first().jsonBody().value("captcha_id").toString(), sent.captchaData->id);
    EXPECT_EQ(cubit->codeDigits(), blankBoxes());

    // The solved puzzle served that request; the next needs a new one.
    cubit->setEmailText(kEmail);
    awaitTask(cubit->registerUser());
    EXPECT_TRUE(cubit->state().isCaptchaRequiredError);
    EXPECT_EQ(requestCount("POST", "/auth"), 1);

    // An address that is only blanks is refused before anything else.
    cubit->setEmailText(QStringLiteral(" "));
    awaitTask(cubit->registerUser());
    EXPECT_EQ(cubit->state().status, AuthStatus::errorEmail);
    EXPECT_EQ(cubit->state().errorMessage, QStringLiteral("Invalid email format"));
    EXPECT_EQ(cubit->emailText(), QString());
}

TEST_F(AuthCubitTest, RefusedPuzzleAnswersCloseThePopupOnlyWhenNoAttemptIsLeft) {
    struct Case {
        const char* detail;
        bool closes;
    };
    // Both answers go to the same puzzle. The closing case runs first, so the second one also
    // shows that the close and required flags are lowered again.
    const std::vector<Case> cases{{"Attempts left: 0", true}, {"Incorrect position", false}};
    awaitTask(cubit->getCaptchaData());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        backend.setReply("POST", "/captcha/verify",
                         Reply::json(QJsonObject{{"detail", c.detail}}, 400));
        // The position does not matter here, because the canned reply refuses whatever is sent.
        awaitTask(cubit->sendCaptchaPuzzlePartPosition(10));
        const AuthState& s = cubit->state();
        EXPECT_TRUE(s.isCaptchaError);
        EXPECT_FALSE(s.isCaptchaVerifying);
        EXPECT_FALSE(s.isCaptchaCompleted);
        EXPECT_EQ(s.errorMessage, QString::fromLatin1(c.detail));
        EXPECT_EQ(s.shouldCloseCaptchaPopup, c.closes);
        EXPECT_EQ(s.isCaptchaRequiredError, c.closes);
    }
}

TEST_F(AuthCubitTest, RefusedCodeRequestsClearTheInputs) {
    struct Case {
        const char* name;
        QString email;
        // With none, the backend's own route answers, and it refuses the limit address by itself.
        std::optional<Reply> reply;
        AuthStatus status;
        QString message;
    };
    const std::vector<Case> cases{
        {"device limit", QStringLiteral("limit@example.com"), std::nullopt,
         AuthStatus::errorDeviceLimit, QStringLiteral("Device limit reached")},
        {"server failure", kEmail, Reply::json(QJsonObject{{"detail", "Mail is down"}}, 500),
         AuthStatus::errorEmail, QStringLiteral("Mail is down")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before setReply; it drops the canned reply of the row before.
        backend.reset();
        if (c.reply) backend.setReply("POST", "/auth", *c.reply);
        solveCaptcha();
        cubit->setEmailText(c.email);
        // Gives the refusal a digit to clear; with untouched boxes the check below would pass
        // anyway.
        cubit->updateCodeDigit(QStringLiteral("7"), 0);
        awaitTask(cubit->registerUser());
        EXPECT_EQ(cubit->state().status, c.status);
        EXPECT_EQ(cubit->state().errorMessage, c.message);
        EXPECT_FALSE(cubit->state().isCaptchaCompleted);
        EXPECT_EQ(cubit->emailText(), QString());
        EXPECT_EQ(cubit->codeDigits(), blankBoxes());
        EXPECT_TRUE(testsupport::logged(logger, "auth_cubit registerUser error: " + c.message));
    }
}

TEST_F(AuthCubitTest, ResendWaitsForTheCounterAndReusesThePuzzle) {
    requestCode();
    const QString puzzle = cubit->state().captchaData->id;
    awaitTask(cubit->resendCode());
    EXPECT_EQ(requestCount("POST", "/auth"), 1);  // 60 s are not over

    time.clock.advance(59s);
    // 60 - 59 = 1, so the resend that follows is still ignored.
    EXPECT_EQ(cubit->state().resendCounter, 1);
    awaitTask(cubit->resendCode());
    EXPECT_EQ(requestCount("POST", "/auth"), 1);

    time.clock.advance(1s);
    EXPECT_EQ(cubit->state().resendCounter, 0);
    time.clock.advance(5s);
    EXPECT_EQ(time.clock.activeTimers(), 0);  // the counter stopped at 0

    awaitTask(cubit->resendCode());
    const auto posted = backend.requests("POST", "/auth");
    ASSERT_EQ(posted.size(), 2);
    // No puzzle was solved in between: the id of the first request is sent again, unlike
    // registerUser, which asks for a new one.
    EXPECT_EQ(posted.last().jsonBody().value("captcha_id").toString(), puzzle);
    EXPECT_EQ(cubit->state().status, AuthStatus::resendCode);
    EXPECT_EQ(cubit->state().resendCounter, 60);

    // resetState stops the counter where it is.
    time.clock.advance(3s);
    cubit->resetState();
    time.clock.advance(5s);
    // 60 - 3 = 57; the 5 s after the reset no longer count.
    EXPECT_EQ(cubit->state().resendCounter, 57);
    EXPECT_EQ(cubit->state().status, AuthStatus::initial);
}

TEST_F(AuthCubitTest, VerificationSignsInOrLeavesTheDeviceSignedOut) {
    struct Case {
        const char* name;
        QStringList boxes;
        // Runs after the code was requested, so a failure set here hits only the verification.
        std::function<void(AuthCubitTest&)> setUp;
        AuthStatus status;
        QString message;
        bool signedIn;
        // A failed subscription load keeps the digits although its status is errorCode too; a
        // wrong or incomplete code clears them.
        bool inputsCleared;
        // 0 when a box is blank: an incomplete code is refused without asking the backend.
        int verifyRequests;
    };
    const QString code = devbackend::fake::kEmailCode;
    // Splitting at an empty separator also yields an empty string at each end; skipping those
    // leaves one entry for each digit.
    QStringList withBlank = code.split(QString(), Qt::SkipEmptyParts);
    withBlank[2] = QStringLiteral(" ");
    const std::vector<Case> cases{
        {"right code",
         code.split(QString(), Qt::SkipEmptyParts),
         {},
         AuthStatus::verified,
         {},
         true,
         false,
         1},
        {"wrong code",
         QStringLiteral("654321").split(QString(), Qt::SkipEmptyParts),
         {},
         AuthStatus::errorCode,
         QStringLiteral("Invalid token"),
         false,
         true,
         1},
        {"a box left blank", withBlank, {}, AuthStatus::errorCode, {}, false, true, 0},
        {"subscription load fails", code.split(QString(), Qt::SkipEmptyParts),
         [](AuthCubitTest& t) {
             t.backend.setReply("GET", "/subscription/{user}",
                                Reply::json(QJsonObject{{"detail", "Server down"}}, 500));
         },
         AuthStatus::errorCode, QStringLiteral("Server down"), false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.reset();
        // A new holder for each row, so no counter, status or digits remain from the row before.
        makeCubit();
        logger.clearHistory();
        // A sign-in of earlier must not survive a failed one either.
        prefs.values.insert(DeviceInfoStorage::kAccountId, QStringLiteral("earlier-account"));
        requestCode();
        if (c.setUp) c.setUp(*this);
        cubit->handlePasteCode(c.boxes);

        // The submission waits on virtual time, so finish moves the clock on until the task has
        // ended.
        ASSERT_TRUE(finish(cubit->submitVerification()));
        QCoreApplication::processEvents();  // the account id is removed without waiting
        EXPECT_EQ(cubit->state().status, c.status);
        // An empty message means the row does not check the text.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(cubit->state().errorMessage, c.message);
        }
        if (c.signedIn) {
            EXPECT_EQ(storedAccountId(), devbackend::fake::kAccountId);
        } else {
            // Covers the failed subscription load as well: the backend accepted the code, yet no
            // account id may remain.
            EXPECT_EQ(storedAccountId(), std::nullopt);
        }
        // Compared both ways, so a row expecting false fails if the boxes were blanked.
        EXPECT_EQ(cubit->codeDigits() == blankBoxes(), c.inputsCleared);
        EXPECT_EQ(requestCount("POST", "/auth/verify"), c.verifyRequests);
        // The code never reaches the log, not even inside a failure.
        const QString typed = c.boxes.join(QString()).trimmed();
        for (const QString& line : testsupport::logMessages(logger))
            EXPECT_FALSE(line.contains(typed)) << line.toStdString();
    }
}

TEST_F(AuthCubitTest, TwoPressesWithinTheWaitVerifyOnce) {
    requestCode();
    typeCode(devbackend::fake::kEmailCode);
    // The backend takes a code once; a second submission would be refused.
    int verifications = 0;
    backend.addRoute("POST", "/auth/verify", [&verifications](const Request&) {
        // Refusing the second call makes a double submission show up in the final status too, not
        // just in the count.
        if (++verifications > 1)
            return Reply::json(QJsonObject{{"detail", "Code already used"}}, 400);
        return Reply::json(QJsonObject{{"account_id", devbackend::fake::kAccountId}});
    });

    auto first = start(cubit->submitVerification());
    time.clock.advance(200ms);
    auto second = start(cubit->submitVerification());
    // The ignored press has to end as well, not hang.
    ASSERT_TRUE(testsupport::pumpUntil(time.clock, [&] { return *first && *second; }));

    EXPECT_EQ(verifications, 1);
    EXPECT_EQ(cubit->state().status, AuthStatus::verified);
    EXPECT_EQ(storedAccountId(), devbackend::fake::kAccountId);

    // After the first verification ended, a new press goes through again.
    typeCode(devbackend::fake::kEmailCode);
    ASSERT_TRUE(finish(cubit->submitVerification()));
    // The route refuses this second call, so only its arrival is checked, not the status.
    EXPECT_EQ(verifications, 2);
}

TEST_F(AuthCubitTest, CodeBoxesTakeTypedAndPastedDigits) {
    cubit->updateCodeDigit(QStringLiteral("4"), 5);
    // Emptying a box puts the blank back, so the boxes equal the untouched ones again.
    cubit->updateCodeDigit(QString(), 5);
    EXPECT_EQ(cubit->codeDigits(), blankBoxes());
    // Index 6 is one past the last box: nothing changes and an error is logged.
    cubit->updateCodeDigit(QStringLiteral("4"), 6);
    EXPECT_EQ(cubit->codeDigits(), blankBoxes());

    // Of seven digits the first six are kept, and the surplus is logged as an error.
    cubit->handlePasteCode({"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(cubit->codeDigits(), QStringList({"1", "2", "3", "4", "5", "6"}));
    const QStringList errors = testsupport::logMessages(logger, "error");
    EXPECT_EQ(errors.filter("auth_cubit handlePasteCode error: ").size(), 1);
    // Comes from index 6 alone; typing and emptying box 5 log nothing.
    EXPECT_EQ(errors.filter("auth_cubit updateCodeDigit error: ").size(), 1);
}

TEST_F(AuthCubitTest, SignOutMakesTheDeviceIdTheUserIdAgain) {
    prefs.values.insert(DeviceInfoStorage::kAccountId, devbackend::fake::kAccountId);
    awaitTask(cubit->exitAccount());
    EXPECT_EQ(storedAccountId(), std::nullopt);
    // With no account id stored, the user id falls back to the device id that the fixture put in
    // the preferences.
    EXPECT_EQ(awaitTask(auth.getUserId()), kDeviceId);
}

}  // namespace

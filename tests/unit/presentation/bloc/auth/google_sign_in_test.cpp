// Google sign-in end to end on loopback: the browser (an HTTP client that follows redirects)
// opens the local backend's authorization page, which sends it to the app's listener; the app
// exchanges the code, signs in to Firebase's identity toolkit and then to the backend.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "pump_until.h"
#include "auth_fixture.h"
#include "backend_routes.h"
#include "presentation/bloc/auth/google_auth_page.h"

using namespace authtest;
using namespace std::chrono_literals;

namespace {

// Plays the browser's part for the sign-in tests. A test either hooks browse() or returnToApp()
// into `browser`, or leaves the hook alone and calls them itself once `opened` holds the address.
// Loads run on the event loop, so pageStatus and page change only while a test pumps it, and they
// hold the result of the last load to finish.
class GoogleSignInTest : public AuthFixture {
public:
    // The browser loads `url` and follows redirects; the final page is kept.
    void browse(const QUrl& url) {
        // The authorization page answers with a redirect to the app's plain http listener. This
        // policy follows http to http but refuses a step down from https to http.
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = network.get(request);
        // The signal comes once the redirects have been followed, so the status is that of the
        // last page and not of a redirect. The reply is its own context object, and it belongs to
        // `network`, a member of this fixture, so the captured `this` outlives the connection.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            pageStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            page = reply->readAll();
            reply->deleteLater();
        });
    }

    // The browser returns to the app's redirect with `query` and the attempt's state.
    void returnToApp(const QUrl& opened, const QString& query) {
        // Both values come from the address of one particular attempt, which lets a test answer an
        // older attempt on purpose. The redirect has to be decoded before it can serve as an
        // address again. `query` is inserted as it stands, so callers pass it already encoded:
        // "error=access_denied" gives ".../callback?error=access_denied&state=...".
        const QUrlQuery asked(opened);
        const QString redirect =
            asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
        const QString state = asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        browse(QUrl(redirect + QLatin1Char('?') + query + QStringLiteral("&state=") + state));
    }

    // Gives an empty string when the name is absent. QUrlQuery leaves "+" as it is, so a value
    // expected to contain blanks matches only if they were sent as %20.
    static QString queryValue(const QUrl& url, const char* name) {
        return QUrlQuery(url).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    }

    QNetworkAccessManager network;
    // Holds the listener's port in the case where it is taken; resetting the pointer frees the
    // port again.
    std::unique_ptr<QTcpServer> blocker;
    // Zero until a load has finished with an HTTP status, so a test can wait for it to change. Set
    // it back to zero before waiting for a second page.
    int pageStatus = 0;
    QByteArray page;
};

TEST_F(GoogleSignInTest, BrowserPageListenerTokensFirebaseBackendVerified) {
    prefs.values.insert(QStringLiteral("language_code"), QStringLiteral("ru"));
    // browse() only starts the load; the page, the redirect and the app's own requests then
    // proceed while finish() waits for the attempt.
    browser = [this](const QUrl& url) { browse(url); };
    ASSERT_TRUE(finish(cubit->authWithGoogle()));

    EXPECT_EQ(cubit->state().status, AuthStatus::verified)
        << cubit->state().errorMessage.toStdString();
    EXPECT_EQ(storedAccountId(), devbackend::fake::kAccountId);

    // What the browser was asked to open.
    ASSERT_EQ(opened.size(), 1);
    const QUrl asked = opened.first();
    EXPECT_EQ(asked.path(), QStringLiteral("/o/oauth2/v2/auth"));
    EXPECT_EQ(queryValue(asked, "response_type"), QStringLiteral("code"));
    EXPECT_EQ(queryValue(asked, "client_id"), ApiConstant::googleAuthIdWeb());
    // The address must name the port the listener really uses, and the same string has to come
    // back in the token exchange further down.
    EXPECT_EQ(queryValue(asked, "redirect_uri"),
              QStringLiteral("http://127.0.0.1:%1/callback").arg(google.port));
    EXPECT_EQ(queryValue(asked, "redirect_uri"), cubit->redirectUri());
    EXPECT_EQ(queryValue(asked, "scope"), QStringLiteral("email profile openid"));
    EXPECT_EQ(queryValue(asked, "code_challenge_method"), QStringLiteral("S256"));
    EXPECT_GE(queryValue(asked, "state").size(), 32);
    // An S256 challenge is a SHA-256 digest in base64url without padding: 32 bytes are 256 bits,
    // at 6 bits a character that makes 42.67, so 43 characters.
    EXPECT_EQ(queryValue(asked, "code_challenge").size(), 43);

    // The browser got the success page through the redirect.
    EXPECT_EQ(pageStatus, 200);
    // Either language is accepted: the stored preference is "ru", but the test does not fix which
    // of the two the page uses.
    EXPECT_TRUE(
        page.contains(
            googleAuthTextParts(GoogleAuthPage::success, QStringLiteral("en")).heading.toUtf8()) ||
        page.contains(
            googleAuthTextParts(GoogleAuthPage::success, QStringLiteral("ru")).heading.toUtf8()));

    // The token exchange carried the page's code and the PKCE verifier the backend checked.
    const auto exchanges =
        backend.requests(QStringLiteral("POST"), QStringLiteral("/oauth2/token"));
    // Stops the test here, because first() on an empty list below would be invalid.
    ASSERT_EQ(exchanges.size(), 1);
    const QUrlQuery form(QString::fromUtf8(exchanges.first().body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
              QStringLiteral("4/0Afake-1"));
    EXPECT_FALSE(form.queryItemValue(QStringLiteral("code_verifier")).isEmpty());
    EXPECT_EQ(form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              cubit->redirectUri());

    const auto firebaseCalls =
        backend.requests(QStringLiteral("POST"), QStringLiteral("/v1/accounts:signInWithIdp"));
    ASSERT_EQ(firebaseCalls.size(), 1);
    EXPECT_EQ(firebaseCalls.first().query.queryItemValue(QStringLiteral("key")),
              FirebaseOptions::compiled().apiKey);
    const auto signIns = backend.requests(QStringLiteral("POST"), QStringLiteral("/auth/google"));
    ASSERT_EQ(signIns.size(), 1);
    EXPECT_EQ(signIns.first().jsonBody().value("id_token").toString(),
              devbackend::fake::kGoogleIdToken);
    EXPECT_EQ(signIns.first().jsonBody().value("device_id").toString(), kDeviceId);
    // The account is verified only after its subscription was loaded, and one attempt loads it
    // exactly once.
    EXPECT_EQ(requestCount(QStringLiteral("GET"),
                           QStringLiteral("/subscription/") + devbackend::fake::kAccountId),
              1);

    // Nothing listens once the attempt is over.
    EXPECT_TRUE(portIsFree(google.port));
    // The ID token passes through several requests in this flow, and it must not end up in the
    // log.
    EXPECT_FALSE(testsupport::logged(logger, devbackend::fake::kGoogleIdToken));
}

// A form decoder reads "+" as a blank: every value must arrive exactly as it was sent.
TEST_F(GoogleSignInTest, TokenExchangeSendsCodeAndVerifierAsExactFormValues) {
    // Each special character breaks a different careless encoding: a raw "&" would end the value
    // early, a raw "+" would arrive as a blank, and a raw "%2F" would arrive as "/". Encoded
    // properly the code travels as 4%2F0A%2Bb%20c%26d%3D%252F, or with "+" for the blank.
    const QString code = QStringLiteral("4/0A+b c&d=%2F");
    const std::optional<QString> verifier = QStringLiteral("v+e/r~i_f-i.er");
    // A fixed answer lets the exchange succeed although no authorization page issued this code;
    // only the request that was sent matters here.
    backend.setReply("POST", "/oauth2/token",
                     Reply::json(QJsonObject{{"id_token", "t"}, {"access_token", "a"}}));
    testsupport::awaitTask(auth.getOAuthTokens(code, cubit->redirectUri(), verifier));

    const auto sent = backend.requests("POST", "/oauth2/token");
    ASSERT_EQ(sent.size(), 1);
    QHash<QString, QString> form;
    // The order matters. Pairs are split while "&" and "=" inside values are still encoded, and
    // "+" becomes a blank before percent-decoding. Decoding first would turn %2B into "+" and then
    // wrongly into a blank.
    for (const QByteArray& pair : sent.first().body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray value = pair.mid(eq + 1);
        value.replace('+', ' ');
        form.insert(QString::fromUtf8(pair.left(eq)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    EXPECT_EQ(form.value("code"), code);
    EXPECT_EQ(form.value("code_verifier"), *verifier);
    EXPECT_EQ(form.value("redirect_uri"), cubit->redirectUri());
}

// followPage loads the address the app opened and goes through its redirect; returnWith skips that
// page and calls the app's listener directly with the query of the case.
enum class BrowserDoes { followPage, returnWith, nothing };

struct GoogleCase {
    const char* name;
    BrowserDoes browser;
    QString callbackQuery;                         // for returnWith
    std::function<void(GoogleSignInTest&)> setUp;  // bends the backend or the port
    AuthStatus status;
    // Compared when it is not empty, or when the expected status is initial; otherwise an empty
    // string means that the text is left unchecked, as in the case with the taken port.
    QString errorMessage;
    bool signedIn;
    QString logText;
    // False only where the listener cannot start: the app must listen before it opens the browser,
    // or the redirect would have nowhere to go.
    bool browserOpened = true;
};

TEST_F(GoogleSignInTest, EachWayAnAttemptEnds) {
    const std::vector<GoogleCase> cases{
        {"the user cancels on Google's page",
         BrowserDoes::returnWith,
         QStringLiteral("error=access_denied"),
         {},
         AuthStatus::initial,
         QString(),
         false,
         QStringLiteral("auth_cubit authWithGoogle cancelled by user")},
        {"Google reports another error",
         BrowserDoes::returnWith,
         QStringLiteral("error=temporarily_unavailable"),
         {},
         AuthStatus::errorGoogle,
         QStringLiteral("temporarily_unavailable"),
         false,
         QStringLiteral("auth_cubit authWithGoogle error: temporarily_unavailable")},
        {"the backend refuses with the device limit",
         BrowserDoes::followPage,
         {},
         [](GoogleSignInTest& t) {
             t.backend.setReply(QStringLiteral("POST"), QStringLiteral("/auth/google"),
                                Reply::json(QJsonObject{{"detail", "Device limit reached"}}, 403));
         },
         AuthStatus::errorDeviceLimit,
         QStringLiteral("Device limit reached"),
         false,
         QStringLiteral("auth_cubit authWithGoogle error: Device limit reached")},
        {"Firebase refuses the credential",
         BrowserDoes::followPage,
         {},
         [](GoogleSignInTest& t) {
             // The message lies one level deeper than in the backend's own errors, under
             // error.message, and it is this inner text that must reach the state.
             t.backend.setReply(
                 QStringLiteral("POST"), QStringLiteral("/v1/accounts:signInWithIdp"),
                 Reply::json(
                     QJsonObject{{"error",
                                  QJsonObject{{"code", 400}, {"message", "INVALID_IDP_RESPONSE"}}}},
                     400));
         },
         AuthStatus::errorGoogle,
         QStringLiteral("INVALID_IDP_RESPONSE"),
         false,
         QStringLiteral("auth_cubit authWithGoogle error: INVALID_IDP_RESPONSE")},
        {"the token exchange fails",
         BrowserDoes::followPage,
         {},
         [](GoogleSignInTest& t) {
             t.backend.setReply(QStringLiteral("POST"), QStringLiteral("/oauth2/token"),
                                Reply::json(QJsonObject{{"error", "invalid_grant"}}, 400));
         },
         AuthStatus::errorGoogle,
         QStringLiteral("OAuth Token Error: {error: invalid_grant}"),
         false,
         QStringLiteral("auth_cubit authWithGoogle error: OAuth Token")},
        {"the subscription load after sign-in fails",
         BrowserDoes::followPage,
         {},
         [](GoogleSignInTest& t) {
             // Google, Firebase and the backend have all accepted the user by now. Still the
             // attempt must end without a stored account, and with errorCode instead of
             // errorGoogle.
             t.backend.setReply(QStringLiteral("GET"), QStringLiteral("/subscription/{user}"),
                                Reply::json(QJsonObject{{"detail", "Server down"}}, 500));
         },
         AuthStatus::errorCode,
         QStringLiteral("Server down"),
         false,
         QStringLiteral("auth_cubit _completeVerification error: Server down")},
        {"the port is taken",
         BrowserDoes::followPage,
         {},
         [](GoogleSignInTest& t) {
             t.blocker = std::make_unique<QTcpServer>();
             ASSERT_TRUE(t.blocker->listen(QHostAddress::LocalHost, t.google.port));
         },
         AuthStatus::errorGoogle,
         QString(),
         false,
         QStringLiteral(
             "auth_cubit authWithGoogle error: Exception: Google sign-in: cannot listen"),
         false},
    };
    for (const GoogleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same ground: default replies, no stored account, a fresh cubit
        // and a free port. The case's own setUp has to come after these resets, or they would undo
        // the reply or the blocker it puts in place.
        backend.reset();
        tokenEndpointAtBackend();
        prefs.values.remove(DeviceInfoStorage::kAccountId);
        opened.clear();
        makeCubit();
        blocker.reset();
        if (c.setUp) c.setUp(*this);
        browser = [this, &c](const QUrl& url) {
            if (c.browser == BrowserDoes::followPage) browse(url);
            if (c.browser == BrowserDoes::returnWith) returnToApp(url, c.callbackQuery);
        };
        // Cleared right before the attempt, so that the expected text cannot be found among the
        // messages of an earlier case.
        logger.clearHistory();

        ASSERT_TRUE(finish(cubit->authWithGoogle()));
        EXPECT_EQ(cubit->state().status, c.status) << toString(cubit->state().status).toStdString();
        // For a cancelled attempt the empty message is itself the expectation: the user goes back
        // to the choice without an error.
        if (!c.errorMessage.isEmpty() || c.status == AuthStatus::initial) {
            EXPECT_EQ(cubit->state().errorMessage, c.errorMessage);
        }
        EXPECT_EQ(storedAccountId().has_value(), c.signedIn);
        EXPECT_TRUE(testsupport::logged(logger, c.logText))
            << testsupport::logMessages(logger).join('\n').toStdString();
        EXPECT_EQ(opened.size(), c.browserOpened ? 1 : 0);
        // The test's own blocker must go first, or the check below would find the port taken by
        // the test and not by the app.
        blocker.reset();
        EXPECT_TRUE(portIsFree(google.port));
    }
}

TEST_F(GoogleSignInTest, NoRedirectWithinTheLimitReturnsToTheChoiceAndFreesThePort) {
    auto done = start(cubit->authWithGoogle());
    ASSERT_TRUE(testsupport::pumpUntil([this] { return opened.size() == 1; }));

    // The limit is 120 seconds. At 119 the attempt still waits and holds its port; at 120 the time
    // is up but the port stays; at 121 the attempt ends and frees it.
    time.clock.advance(119s);
    EXPECT_FALSE(*done);
    EXPECT_FALSE(portIsFree(google.port));

    time.clock.advance(1s);  // the limit
    // Lets work that became due at the limit run, so the next checks show that the attempt is
    // really held open and not merely unprocessed.
    testsupport::runUntilIdle();
    EXPECT_FALSE(portIsFree(google.port));  // the browser still gets its page for a second
    EXPECT_FALSE(*done);

    time.clock.advance(1s);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *done; }));
    EXPECT_TRUE(portIsFree(google.port));
    EXPECT_EQ(cubit->state().status, AuthStatus::initial);
    EXPECT_EQ(cubit->state().errorMessage, QString());
    EXPECT_TRUE(testsupport::logged(logger, "auth_cubit getGoogleAuthTokenWithOAuth timeout"));
}

TEST_F(GoogleSignInTest, ASecondAttemptTakesOverAndTheFirstNeverTouchesIt) {
    auto first = start(cubit->authWithGoogle());
    ASSERT_TRUE(testsupport::pumpUntil([this] { return opened.size() == 1; }));
    time.clock.advance(60s);

    auto second = start(cubit->authWithGoogle());
    ASSERT_TRUE(testsupport::pumpUntil([this] { return opened.size() == 2; }));
    // The first attempt ends at once and leaves the state to the second.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *first; }));
    EXPECT_EQ(cubit->state().status, AuthStatus::initial);
    // Both attempts use the same port, so the state value is what tells a late redirect of the
    // first from one meant for the second.
    EXPECT_NE(queryValue(opened[0], "state"), queryValue(opened[1], "state"));

    // The first tab's late redirect is not the second attempt's.
    returnToApp(opened[0], QStringLiteral("code=stale-code"));
    ASSERT_TRUE(testsupport::pumpUntil([this] { return pageStatus != 0; }));
    EXPECT_EQ(pageStatus, 400);

    // Past the first attempt's time limit the second still listens.
    time.clock.advance(70s);
    // At 60 + 70 = 130 seconds the first attempt's limit of 120 has passed, while the second has
    // used only 70 of its own. A timer left over from the first would show here.
    EXPECT_FALSE(*second);
    EXPECT_FALSE(portIsFree(google.port));

    // Only states from here on are compared, so the loop below covers what the second attempt
    // reports while it completes.
    const qsizetype statesBefore = states.size();
    // Still holds the 400 of the stale tab; without this the later check could not tell the new
    // page from the old one.
    pageStatus = 0;
    browse(opened[1]);
    ASSERT_TRUE(testsupport::pumpUntil(time.clock, [&] { return *second; }));
    EXPECT_EQ(pageStatus, 200);
    EXPECT_EQ(cubit->state().status, AuthStatus::verified);
    EXPECT_EQ(storedAccountId(), devbackend::fake::kAccountId);
    for (qsizetype i = statesBefore; i < states.size(); ++i)
        EXPECT_NE(states[i].status, AuthStatus::errorGoogle);
    EXPECT_TRUE(portIsFree(google.port));
}

}  // namespace

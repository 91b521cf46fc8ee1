/*
 * Sends requests through an HttpClient carrying a LoggingInterceptor to a DevBackend run by the
 * test, then reads what reached the AppLogger. The fixture's send() pumps the event loop until the
 * outcome is done, so when messages() is read both entries of an exchange, the request and its
 * reply or error, are in the history. Routes have to be added before the request that needs them.
 * The tests pin the layout of the entries, the lines about redirects, the masking of identifiers
 * and tokens in the history and in the exported file, and the shortening of long bodies.
 */
#include "core/utils/interceptor/logging_interceptor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/config/http/http_client.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/logger_service.h"
#include "in_memory_preference_store.h"
#include "net_test_support.h"
#include "temp_app_dir.h"

using devbackend::DevBackend;
using devbackend::Reply;
using devbackend::Request;

namespace {

const QString kDeviceHash = QStringLiteral("0123456789abcdef0123456789abcdef");
// The hash, an underscore and 64 more hex digits: 32 + 1 + 64 = 97 characters. The tests send both
// this full id and the bare hash, so masking has to catch the part as well as the whole.
const QString kDeviceId = kDeviceHash + QStringLiteral("_") + QString(64, QLatin1Char('e'));

class LoggingInterceptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.setLogEnabled(false);
        // listen() is called twice so that one backend answers on two ports, which makes two
        // origins. The second serves as the token endpoint's host and, in the redirect test, as
        // the foreign origin. A port of 0 means that listening failed.
        ASSERT_NE(backend.listen(), 0);
        oauthPort = backend.listen();
        client.addInterceptor(std::make_unique<LoggingInterceptor>(logger));
    }

    // Hands back the finished outcome instead of a value: a 404 or a refused redirect stays inside
    // it as an error and is not thrown here, so a test can go straight on to the log. If the pump
    // gives up, the test is marked as failed but the outcome is still returned.
    std::shared_ptr<nettest::Outcome<HttpResponse>> send(HttpRequest request) {
        auto outcome = nettest::start(client.fetch(request));
        EXPECT_TRUE(nettest::pumpUntil([&] { return outcome->done; }));
        return outcome;
    }
    // The path is appended to the origin as it stands, so it may carry a query. Port 0 keeps the
    // default origin; oauthPort aims the same path at the second one.
    HttpRequest request(const QByteArray& method, const QString& path, HttpBody body = {},
                        quint16 port = 0) {
        HttpRequest r;
        r.method = method;
        r.url = QUrl(backend.baseUrl(port) + path);
        r.body = std::move(body);
        return r;
    }
    // The stack trace is glued to the message so that a secret which got into either part is seen
    // by the same search.
    QStringList messages() const {
        QStringList out;
        for (const LogEntry& entry : logger.history()) out << entry.message + entry.stackTrace;
        return out;
    }

    DevBackend backend;
    quint16 oauthPort = 0;
    // Declared before the client and so destroyed after it: the client owns the interceptor, which
    // was built on this logger.
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    HttpClient client{HttpClient::sharedOptions()};
};

// Two exchanges, one answered and one refused with 404, show the four entry shapes side by side:
// request with a body, reply, request without a body, and error.
TEST_F(LoggingInterceptorTest, EntriesHaveTheirHeadLineLabelsAndTwoBlankJson) {
    backend.addRoute("POST", "/app/faq", [](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("items"), QJsonArray{1}}});
    });
    HttpRequest r = request(
        "POST", "/app/faq",
        HttpBody::fromJson(QJsonObject{{QStringLiteral("language"), QStringLiteral("en")}}));
    // Sent so that its absence can be checked below: the headers of a reply are logged, those of a
    // request are not.
    r.headers = {{"X-Request-Header", "visible-header-value"}};
    send(r);
    send(request("GET", "/nothing-here"));

    const QStringList log = messages();
    // Two entries for each of the two requests. This has to be an ASSERT, since the lines below
    // index the list.
    ASSERT_EQ(log.size(), 4);
    const QString base = backend.baseUrl();
    // Compared whole, so the request entry must end with its body: a headers block after it would
    // fail here.
    EXPECT_EQ(log[0],
              QStringLiteral("[Request] [POST] %1/app/faq\nData: {\n  \"language\": \"en\"\n}")
                  .arg(base));
    // Compared by its start up to the opening of the headers block, because which header comes
    // first is not fixed by the test. The content type is then looked for by itself.
    EXPECT_TRUE(
        log[1].startsWith(QStringLiteral("[Response] [POST] %1/app/faq\nStatus: 200\nMessage: OK\n"
                                         "Data: {\n  \"items\": [\n    1\n  ]\n}\nHeaders: {\n  \"")
                              .arg(base)))
        << log[1].toStdString();
    EXPECT_TRUE(log[1].contains(u"\"content-type\": \"application/json\""));
    // With no body there is no data line at all, not an empty one.
    EXPECT_EQ(log[2], QStringLiteral("[Request] [GET] %1/nothing-here").arg(base));
    EXPECT_TRUE(
        log[3].startsWith(QStringLiteral("[Error] [GET] %1/nothing-here\nStatus: 404\nMessage: Not "
                                         "Found\nData: {\n  \"detail\": \"Not Found\"\n}")
                              .arg(base)))
        << log[3].toStdString();
    for (const QString& entry : log) EXPECT_FALSE(entry.contains(u"visible-header-value"));
    // The 404 entry is held to this as well: a failed exchange is written at the same level as a
    // successful one.
    for (const LogEntry& entry : logger.history()) EXPECT_EQ(entry.kind, u"debug");
}

// A followed redirect is written with its target (masked like any address); a refused one
// names the origin it pointed to.
TEST_F(LoggingInterceptorTest, RedirectsAreWrittenWithTheirTargets) {
    Reply moved = Reply::text("moved", 302);
    // The target carries the device hash and has no route added here, so following it ends in a
    // 404 whose entry must name the address with the hash masked.
    moved.headers = {{"Location", ("/devices/" + kDeviceHash + "/faq").toUtf8()}};
    backend.setReply("GET", "/old-faq", moved);
    Reply away = Reply::text("moved", 302);
    // The same host with another port is already another origin, so this redirect must be refused,
    // not followed.
    away.headers = {{"Location", (backend.baseUrl(oauthPort) + "/my_ip").toUtf8()}};
    backend.setReply("GET", "/my_ip", away);
    send(request("GET", "/old-faq"));
    send(request("GET", "/my_ip"));

    const QStringList log = messages();
    // Still two entries for each request: following the redirect adds a line to the error entry
    // instead of a request entry of its own.
    ASSERT_EQ(log.size(), 4);
    const QString base = backend.baseUrl();
    // Both %1 marks are filled by the one arg() call, since it replaces each occurrence of the
    // lowest-numbered marker.
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("[Error] [GET] %1/old-faq\nRedirected to: "
                                                 "%1/devices/***/faq\nStatus: 404")
                                      .arg(base)))
        << log[1].toStdString();
    // A refused redirect yields no status line: the message comes straight after the address.
    EXPECT_TRUE(log[3].startsWith(QStringLiteral("[Error] [GET] %1/my_ip\nMessage: ").arg(base)));
    EXPECT_TRUE(log[3].endsWith(QStringLiteral("The reply redirected to another origin (%1); it "
                                               "was not followed.")
                                    .arg(backend.baseUrl(oauthPort))))
        << log[3].toStdString();
}

// Plays the account, sign-in, support and promo code exchanges with known values planted in paths,
// queries, JSON, forms and replies, then searches the history and the exported file for each of
// them.
TEST_F(LoggingInterceptorTest, IdentifiersCodesAndTokensNeverReachTheLogOrItsExport) {
    // Some of these are sent by the requests, others come back in the replies. The two numeric
    // ones travel as JSON numbers, so masking must not depend on a value being a string.
    const QStringList secrets{
        kDeviceId,
        kDeviceHash,
        QStringLiteral("acc-SECRET-777"),
        QStringLiteral("google-id-token-XYZ"),
        QStringLiteral("auth-code-ABC"),
        QStringLiteral("GOCSPX-client-secret"),
        QStringLiteral("ya29.access-token"),
        QStringLiteral("eyJ.id.token.value"),
        QStringLiteral("1//refresh-token"),
        QStringLiteral("INBOXID123"),
        QStringLiteral("user-ident-1"),
        QStringLiteral("src-contact-42"),
        QStringLiteral("pubsub-tok-99"),
        QStringLiteral("PROMO-SECRET"),
        QStringLiteral("424242"),
        QStringLiteral("31337"),
    };
    // The account id first appears in this reply and is then used in the path of the next request,
    // so this exchange must come first.
    backend.addRoute("POST", "/auth/verify", [](const Request&) {
        return Reply::json(
            QJsonObject{{QStringLiteral("account_id"), QStringLiteral("acc-SECRET-777")}});
    });
    backend.addRoute("GET", "/subscription/{id}",
                     [](const Request&) { return Reply::json(QJsonObject{}); });
    backend.addRoute("POST", "/token", [](const Request& r) {
        // One route gives both answers: a form whose code was replaced by "bad" gets the error,
        // the untouched form gets the tokens.
        if (r.body.contains("bad"))
            return Reply::json(
                QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                            {QStringLiteral("error_description"),
                             QStringLiteral("code auth-code-ABC expired")}},
                400);
        // Three tokens under three different keys, none of which the client has seen before this
        // reply.
        return Reply::json(
            QJsonObject{{QStringLiteral("access_token"), QStringLiteral("ya29.access-token")},
                        {QStringLiteral("id_token"), QStringLiteral("eyJ.id.token.value")},
                        {QStringLiteral("refresh_token"), QStringLiteral("1//refresh-token")}});
    });
    backend.addRoute("POST", "/public/api/v1/inboxes/{inbox}/contacts", [](const Request&) {
        return Reply::json(
            QJsonObject{{QStringLiteral("source_id"), QStringLiteral("src-contact-42")},
                        {QStringLiteral("pubsub_token"), QStringLiteral("pubsub-tok-99")}});
    });
    backend.addRoute(
        "POST", "/public/api/v1/inboxes/{inbox}/contacts/{contact}/conversations",
        [](const Request&) {
            return Reply::json(QJsonObject{{QStringLiteral("id"), 31337},
                                           {QStringLiteral("messages"), QJsonArray{}}});
        });
    // The refusal repeats the device id and the code next to a harmless detail text, which has to
    // survive the masking.
    backend.addRoute("POST", "/promocode/apply", [](const Request&) {
        return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("bad promocode")},
                                       {QStringLiteral("mac"), kDeviceId},
                                       {QStringLiteral("code"), QStringLiteral("PROMO-SECRET")}},
                           400);
    });

    send(request(
        "POST", "/auth/verify",
        HttpBody::fromJson(QJsonObject{{QStringLiteral("email"), QStringLiteral("a@b.example")},
                                       {QStringLiteral("token"), 424242}})));
    send(request("GET", "/subscription/acc-SECRET-777?platform=windows"));
    // No route is added here for this address and the three that follow it. Their request entries
    // are what counts, and those are written whatever the answer is.
    send(request("POST", "/auth/google",
                 HttpBody::fromJson(QJsonObject{
                     {QStringLiteral("id_token"), QStringLiteral("google-id-token-XYZ")},
                     {QStringLiteral("device_id"), kDeviceId},
                     {QStringLiteral("device_name"), QStringLiteral("PC")}})));
    send(
        request("GET", QStringLiteral("/credentials/%1/nl?format=singbox-json-v3").arg(kDeviceId)));
    send(request("GET", QStringLiteral("/payment/plans?mac=%1").arg(kDeviceId)));
    send(request("DELETE", QStringLiteral("/subaccount/%1").arg(kDeviceHash)));
    const QList<QPair<QString, QString>> oauthForm{{"code", "auth-code-ABC"},
                                                   {"client_id", "client.apps.example"},
                                                   {"client_secret", "GOCSPX-client-secret"},
                                                   {"redirect_uri", "http://127.0.0.1:5000"},
                                                   {"grant_type", "authorization_code"}};
    send(request("POST", "/token", HttpBody::fromForm(oauthForm), oauthPort));
    auto badForm = oauthForm;
    // The code is the first pair of the form. The error reply repeats the original code in its
    // description, so the secret returns although this request did not send it.
    badForm[0].second = QStringLiteral("bad");
    send(request("POST", "/token", HttpBody::fromForm(badForm), oauthPort));
    send(request("POST", "/public/api/v1/inboxes/INBOXID123/contacts",
                 HttpBody::fromJson(
                     QJsonObject{{QStringLiteral("identifier"), QStringLiteral("user-ident-1")},
                                 {QStringLiteral("name"), QStringLiteral("user-ident-1")}})));
    send(
        request("POST", "/public/api/v1/inboxes/INBOXID123/contacts/src-contact-42/conversations"));
    auto promo = send(request("POST", "/promocode/apply",
                              HttpBody::fromJson(QJsonObject{
                                  {QStringLiteral("mac"), kDeviceId},
                                  {QStringLiteral("promocode"), QStringLiteral("PROMO-SECRET")}})));
    // The error mapping writes the reply body too.
    auto failure = promo->errorAs<HttpException>();
    // The failure is dereferenced below, and the mapping needs the reply that belongs to it, so
    // both are asserted first.
    ASSERT_TRUE(failure);
    ASSERT_TRUE(failure->response) << failure->toString().toStdString();
    DioService dio(logger, [] { return QStringLiteral("en"); });
    // The text passed along includes the exception's own wording, which gives the secrets a second
    // way into the log besides the reply body.
    const DioErrorModel mapped = nettest::wait(dio.handleException(
        *failure, QStringLiteral("promocode_api verifyPromoCode ") + failure->toString()));
    EXPECT_EQ(mapped.detail, u"bad promocode");

    TempAppDir appDir;
    // The export is checked as a file of its own, read back from disk, since a clean history alone
    // would not prove that the written text is masked too.
    Logger exporter(logger, Logger::Sources{});
    const std::optional<QString> file = nettest::wait(exporter.getLogFile());
    ASSERT_TRUE(file);
    QFile exported(*file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString exportedText = QString::fromUtf8(exported.readAll());

    const QString all = messages().join(QLatin1Char('\n'));
    // Eleven requests give 22 entries and the error mapping adds at least one, hence 23. Without
    // this floor the searches for absent secrets would also pass on an empty log.
    ASSERT_GE(logger.history().size(), 23);
    for (const QString& secret : secrets) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(exportedText.contains(secret)) << secret.toStdString();
    }
    // What is not secret stays readable.
    EXPECT_TRUE(all.contains(u"a@b.example"));
    // Just the path segment is replaced; the rest of the path and the query stay as they were.
    EXPECT_TRUE(all.contains(u"/subscription/***?platform=windows"));
    EXPECT_TRUE(all.contains(u"bad promocode"));
    // The token endpoint's replies, tokens or error, are masked whole.
    EXPECT_FALSE(all.contains(u"invalid_grant"));
}

// Checks both directions and both kinds of body. Long plain text is cut to its start plus its
// size, while long JSON, even when it is served as text, is replaced by its size alone.
TEST_F(LoggingInterceptorTest, ALongBodyIsWrittenAsItsSizeAndAtMostItsStart) {
    const qsizetype longer = HttpLogMasker::kMaxLoggedBody + 1;
    // The markup takes 27 bytes, so the page is 28 over the limit. It is pure ASCII, so its byte
    // count equals the character count that the log states.
    const QByteArray page = "<html>captive portal</html>" + QByteArray(longer, 'p');
    QJsonArray servers;
    for (int i = 0; i < 8000; ++i)  // about 300 KB
        servers.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("server %1").arg(i)},
                                   {QStringLiteral("ip"), QStringLiteral("10.0.0.1")}});
    // QJsonObject keeps its keys sorted, so account_id comes before servers in the output. A
    // logged start of this JSON would therefore show the credential, which is why no start is
    // expected for it.
    const QJsonObject withCredential{{QStringLiteral("servers"), servers},
                                     {QStringLiteral("account_id"), QStringLiteral("acc-LONG-91")}};
    const QByteArray jsonAsText = QJsonDocument(withCredential).toJson(QJsonDocument::Compact);
    // Makes sure the JSON really is over the limit; a shorter body would be logged in full and the
    // cases below would test nothing.
    ASSERT_GT(jsonAsText.size(), longer);
    // The handlers hold the local bodies by reference, while the backend belongs to the fixture
    // and outlives them. Requests to these routes must therefore stay inside this test.
    backend.addRoute("GET", "/page", [&](const Request&) { return Reply::text(page); });
    backend.addRoute("GET", "/json", [&](const Request&) { return Reply::json(withCredential); });
    // Status 500 sends this body through the error entry, so the shortening is checked there too.
    backend.addRoute("GET", "/json-as-text",
                     [&](const Request&) { return Reply::text(jsonAsText, 500); });
    backend.addRoute("POST", "/upload", [](const Request&) { return Reply::json(QJsonObject{}); });

    struct Case {
        const char* name;
        HttpRequest request;
        QString logged;  // what the entry's body line reads
    } cases[] = {
        {"text reply", request("GET", "/page"),
         "Data: " + QString::fromUtf8(page.left(HttpLogMasker::kLoggedHead)) +
             QStringLiteral("... <%1 characters, too long to log>").arg(page.size())},
        {"JSON reply", request("GET", "/json"),
         QStringLiteral("Data: <JSON of %1 bytes, too long to log>")
             .arg(QJsonDocument(withCredential).toJson(QJsonDocument::Compact).size())},
        {"JSON as text", request("GET", "/json-as-text"),
         QStringLiteral("Data: <%1 characters, too long to log>").arg(jsonAsText.size())},
        {"text request", request("POST", "/upload", HttpBody::fromText(QString::fromUtf8(page))),
         "Data: " + QString::fromUtf8(page.left(HttpLogMasker::kLoggedHead)) +
             QStringLiteral("... <%1 characters, too long to log>").arg(page.size())},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the entries of the case before, so neither the search nor the size limit below
        // counts them.
        logger.clearHistory();
        send(c.request);
        const QString all = messages().join(QLatin1Char('\n'));
        // The line break proves that nothing follows on the body line. For the uploaded text,
        // where the body ends the entry, it is the one join() puts before the reply's entry.
        EXPECT_TRUE(all.contains(c.logged + QLatin1Char('\n'))) << all.left(300).toStdString();
        EXPECT_LT(all.size(), 8 * 1024);
    }
    // The long JSON's credential was learned all the same: masked wherever it shows up.
    logger.debug(QStringLiteral("account acc-LONG-91"));
    // The history was cleared after the cases that carried the credential, so what the logger has
    // learned must outlast clearHistory().
    EXPECT_EQ(messages().last(), QStringLiteral("account ***"));
}

}  // namespace

/*
 * Checks how a reporter address is split into key and store endpoint, and what a GlitchReporter
 * then sends to a local DevBackend. Each reporter test calls init() with a function that fills in
 * the options, and then send(), which says whether the report went out. The received event and
 * request are read back from the backend to check the masking, the authentication header and the
 * route history. The last test shows that an unusable address turns reports off but does not keep
 * the app from running.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

#include "await_task.h"
#include "core/config/reporter/error_reporter.h"
#include "core/utils/logger/app_logger.h"
#include "dev_backend.h"
#include "seam_guard.h"

namespace {

// The user part becomes the key and the last path part the project. For the second address, key
// "abc" and project 3 give the same scheme, host and port followed by /api/3/store/, with the key
// no longer in it.
TEST(ReporterDsnTest, ParsesKeyAndStoreEndpoint) {
    struct Case {
        const char* dsn;
        const char* key;
        const char* endpoint;  // nullptr: refused
    } cases[] = {
        {"https://0123456789abcdef0123456789abcdef@errors.example.com/42",
         "0123456789abcdef0123456789abcdef", "https://errors.example.com/api/42/store/"},
        {"http://abc@127.0.0.1:18080/3", "abc", "http://127.0.0.1:18080/api/3/store/"},
        {"https://errors.example.com/42", nullptr, nullptr},    // no key
        {"https://key@errors.example.com/", nullptr, nullptr},  // no project
        {"file://key@host/1", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto dsn = ReporterDsn::parse(c.dsn);
        // A null endpoint marks an address that must be refused; there is nothing further to
        // compare then, so the loop moves on.
        if (!c.endpoint) {
            EXPECT_FALSE(dsn.has_value()) << c.dsn;
            continue;
        }
        // Must stop the test on failure, since the result is dereferenced right below.
        ASSERT_TRUE(dsn.has_value()) << c.dsn;
        EXPECT_EQ(dsn->publicKey, c.key);
        EXPECT_EQ(dsn->storeEndpoint.toString(), c.endpoint);
    }
}

TEST(GlitchReporterTest, SendsAMaskedReportToTheLocalBackend) {
    devbackend::DevBackend backend;
    backend.setLogEnabled(false);
    const quint16 port = backend.listen();
    ASSERT_NE(port, 0);

    AppLogger logger(AppLogger::Settings{.useConsole = false});
    // Registered with the logger and nowhere else: the report can be free of it only if the
    // reporter masks with what this logger knows.
    logger.addSecret("planted-device-id-77");
    testsupport::SeamGuard seams;
    // The reporter is not handed a logger, so this one is put in place for it. The guard is
    // declared after the logger and thus ends before it.
    seams.use<AppLogger>(logger);

    QNetworkAccessManager network;
    GlitchReporter reporter(network, "1.16.3+72");
    std::function<void(ErrorReporterOptions&)> configure = [port](ErrorReporterOptions& o) {
        // Project 7 decides the path on which the request is looked up below.
        o.dsn = QString("http://0123456789abcdef0123456789abcdef@127.0.0.1:%1/7").arg(port);
    };
    bool ran = false;
    // The captured reference lives in the lambda object and not in the coroutine's frame, so the
    // runner must outlive the task; as a named local it does.
    std::function<QCoro::Task<>()> runner = [&ran]() -> QCoro::Task<> {
        ran = true;
        co_return;
    };
    testsupport::awaitTask(reporter.init(configure, runner));
    EXPECT_TRUE(ran);

    // Two ways of masking in one report: the id in the message is known to the logger, while the
    // token was never registered and can be recognised just by its JSON key.
    EXPECT_TRUE(testsupport::awaitTask(
        reporter.send("crash for planted-device-id-77", R"({"token":"tok-123456"})")));

    const auto events = backend.reportedEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].value("release").toString(), "1.16.3+72");
    // The whole event is searched as text, so a leak in a field that this test does not name is
    // found as well.
    const QString body = QJsonDocument(events[0]).toJson();
    EXPECT_FALSE(body.contains("planted-device-id-77"));
    EXPECT_FALSE(body.contains("tok-123456"));
    EXPECT_FALSE(body.contains("0123456789abcdef0123456789abcdef"));
    const auto requests = backend.requests("POST", "/api/7/store/");
    ASSERT_EQ(requests.size(), 1);
    // The key belongs in this header, while the check above makes sure that it is not in the body.
    EXPECT_TRUE(requests[0]
                    .header("X-Glitch-Auth")
                    .contains("glitch_key=0123456789abcdef0123456789abcdef"));
}

// A report carries the most recent route changes, masked like the rest of it.
TEST(GlitchReporterTest, AReportCarriesTheRecentRoutes) {
    devbackend::DevBackend backend;
    backend.setLogEnabled(false);
    const quint16 port = backend.listen();
    ASSERT_NE(port, 0);
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    logger.addSecret("planted-story-id-55");
    testsupport::SeamGuard seams;
    seams.use<AppLogger>(logger);

    QNetworkAccessManager network;
    GlitchReporter reporter(network, "1");
    std::function<void(ErrorReporterOptions&)> configure = [port](ErrorReporterOptions& o) {
        o.dsn = QString("http://key@127.0.0.1:%1/7").arg(port);
    };
    // An empty function: init() has to cope with having no app to run.
    std::function<QCoro::Task<>()> noRunner;
    testsupport::awaitTask(reporter.init(configure, noRunner));
    // A fixed time, so that the timestamp in the event can be compared exactly, in seconds.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    // Together with the three routes added below this makes 23 more than the reporter keeps. The
    // oldest 23, numbers 0 to 22, must be dropped, which leaves /old/23 as the first one.
    for (int i = 0; i < GlitchReporter::kMaxNavigations + 20; ++i)
        reporter.addNavigation({time, "push", QString("/old/%1").arg(i)});
    reporter.addNavigation({time, "go", "/home"});
    reporter.addNavigation({time, "push", "/story/planted-story-id-55"});
    reporter.addNavigation({time, "push", "popup RatingPopup"});
    EXPECT_TRUE(testsupport::awaitTask(reporter.send("crash", "")));

    const auto events = backend.reportedEvents();
    ASSERT_EQ(events.size(), 1);
    const QJsonArray crumbs = events[0]["breadcrumbs"]["values"].toArray();
    // A missing key yields an empty array here, so this check also stops the test before the
    // indexing below.
    ASSERT_EQ(crumbs.size(), GlitchReporter::kMaxNavigations);
    EXPECT_EQ(crumbs.first()["message"].toString(), "push /old/23");
    QStringList last;
    for (qsizetype i = crumbs.size() - 3; i < crumbs.size(); ++i)
        last << crumbs[i]["message"].toString();
    EXPECT_EQ(last, (QStringList{"go /home", "push /story/***", "push popup RatingPopup"}));
    EXPECT_EQ(crumbs.last()["category"].toString(), "navigation");
    // The name of the change is put in front of the route in the message, while the data holds the
    // route by itself.
    EXPECT_EQ(crumbs.last()["data"]["route"].toString(), "popup RatingPopup");
    EXPECT_DOUBLE_EQ(crumbs.last()["timestamp"].toDouble(), 1700000000.0);
}

TEST(GlitchReporterTest, AnUnusableDsnTurnsReportsOffButStillRunsTheApp) {
    QNetworkAccessManager network;
    GlitchReporter reporter(network, "1");
    std::function<void(ErrorReporterOptions&)> configure = [](ErrorReporterOptions& o) {
        o.dsn = "not a dsn";
    };
    bool ran = false;
    std::function<QCoro::Task<>()> runner = [&ran]() -> QCoro::Task<> {
        ran = true;
        co_return;
    };
    testsupport::awaitTask(reporter.init(configure, runner));
    EXPECT_TRUE(ran);
    // No backend runs in this test: send() has to report failure by its return value and must not
    // throw.
    EXPECT_FALSE(testsupport::awaitTask(reporter.send("x", "")));
}

}  // namespace

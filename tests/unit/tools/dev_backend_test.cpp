/*
 * Tests DevBackend in two settings: inside the test process through the fixture, and as a separate
 * executable driven through its /__control/ paths. The fixture tests script routes, replies,
 * stalls or delays by direct calls, send real HTTP requests, then compare the answers with what
 * the backend recorded. HttpClient makes Qt's asynchronous replies blocking by running a local
 * event loop, and the fixture's backend lives in the same thread and is served by that loop. A
 * request begun with start() therefore makes no progress until wait() or pumpUntil() processes
 * events.
 */
#include "dev_backend.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtTest/QTest>
#include <algorithm>
#include <csignal>
#include <optional>

#include "backend_routes.h"
#include "pump_until.h"

using devbackend::DevBackend;
using devbackend::Reply;
using devbackend::Request;

namespace {

// A copy of what a test needs from a QNetworkReply, taken before the reply is deleted, so it can
// be kept and read later.
struct HttpResult {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when no HTTP status arrived, for example after a client timeout.
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    // A body that is not a JSON object gives an empty object, so a lookup yields an empty value
    // and the expectation fails with a plain mismatch.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // nullopt tells an absent header from one sent with an empty value. Names are compared without
    // case, as HTTP requires, and the first match wins.
    std::optional<QByteArray> header(const QByteArray& name) const {
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        return std::nullopt;
    }
};

class HttpClient {
public:
    // Returns before anything is sent, which lets a caller connect signals or start a second
    // request first. The caller must then pass the reply to wait() or dispose of it itself. When
    // no data moves for timeoutMs, Qt aborts the transfer and reports OperationCanceledError.
    QNetworkReply* start(const QByteArray& method, const QString& url, const QByteArray& body = {},
                         int timeoutMs = testsupport::kHangLimitMs,
                         const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(timeoutMs);
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        // Runs after the custom headers, so with a body the content type is application/json even
        // if the caller passed another one.
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // One call serves GET, POST, PUT and DELETE alike, since the verb is passed as bytes.
        return m_nam.sendCustomRequest(request, method, body);
    }

    // Call it once per reply, because it schedules the reply for deletion. The isFinished() check
    // matters when two requests overlap: the second may finish while the first is being waited
    // for, its finished signal would not come again, and the loop would never quit.
    static HttpResult wait(QNetworkReply* reply) {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        HttpResult result;
        result.error = reply->error();
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return result;
    }

    HttpResult fetch(const QByteArray& method, const QString& url, const QByteArray& body = {},
                     int timeoutMs = testsupport::kHangLimitMs,
                     const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return wait(start(method, url, body, timeoutMs, headers));
    }

private:
    QNetworkAccessManager m_nam;
};

class DevBackendTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. listen()
    // answers 0 on failure, and a failed ASSERT here keeps the test body from running.
    void SetUp() override {
        m_backend.setLogEnabled(false);
        m_port = m_backend.listen(0);
        ASSERT_NE(m_port, 0);
    }

    QString url(const QString& path) const { return m_backend.baseUrl() + path; }

    // Declared before m_http, so the client is destroyed first and the backend outlives the
    // client's connections.
    DevBackend m_backend;
    quint16 m_port = 0;
    HttpClient m_http;
};

TEST_F(DevBackendTest, HealthcheckAnswersOkOnChosenPort) {
    EXPECT_EQ(m_backend.ports(), QList<quint16>{m_port});
    const HttpResult result = m_http.fetch("GET", url(QStringLiteral("/healthcheck")));
    EXPECT_EQ(result.error, QNetworkReply::NoError);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.contentType, "application/json");
    EXPECT_EQ(result.json().value(u"status").toString(), u"ok");
}

TEST_F(DevBackendTest, RecordsEveryRequestAndAnswersUnknownPathsWith404) {
    const QByteArray body = R"({"token":"abc","n":1})";
    const HttpResult result = m_http.fetch(
        "PUT", url(QStringLiteral("/some/where?x=1&y=a%20b")), body, testsupport::kHangLimitMs,
        {{"Authorization", "Bearer fake-token"}, {"X-Custom", "yes"}});
    EXPECT_EQ(result.status, 404);

    // The 404 does not keep the request out of the record, and fetch() has already waited for the
    // answer, so the list can be read at once.
    const QList<Request> requests = m_backend.requests();
    ASSERT_EQ(requests.size(), 1);
    const Request& r = requests.first();
    EXPECT_EQ(r.method, u"PUT");
    EXPECT_EQ(r.path, u"/some/where");
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("x")), u"1");
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("y"), QUrl::FullyDecoded), u"a b");
    EXPECT_EQ(r.header("authorization"), "Bearer fake-token");
    // Sent as X-Custom and asked for as X-CUSTOM: lookup on the recorded request ignores case. A
    // missing header reads as empty, as the next check shows.
    EXPECT_EQ(r.header("X-CUSTOM"), "yes");
    EXPECT_TRUE(r.header("X-Missing").isEmpty());
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.jsonBody().value(u"token").toString(), u"abc");
    EXPECT_EQ(r.port, m_port);
    EXPECT_EQ(m_backend.requests(QStringLiteral("PUT"), QStringLiteral("/some/where")).size(), 1);
    // The filter needs both method and path to match; the same path under GET finds nothing.
    EXPECT_TRUE(m_backend.requests(QStringLiteral("GET"), QStringLiteral("/some/where")).isEmpty());
}

TEST_F(DevBackendTest, RoutesCapturePlaceholdersAndTheLastRegisteredWins) {
    m_backend.addRoute(
        QStringLiteral("GET"), QStringLiteral("/users/{id}/items/{item}"), [](const Request& r) {
            return Reply::json(QJsonObject{{QStringLiteral("id"), r.params["id"]},
                                           {QStringLiteral("item"), r.params["item"]}});
        });
    // The dot in a.b shows that a placeholder takes more than letters and digits.
    HttpResult result = m_http.fetch("GET", url(QStringLiteral("/users/42/items/a.b")));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.json().value(u"id").toString(), u"42");
    EXPECT_EQ(result.json().value(u"item").toString(), u"a.b");

    // A placeholder spans one segment only, and the method must match.
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/users/42/x/items/1"))).status, 404);
    EXPECT_EQ(m_http.fetch("DELETE", url(QStringLiteral("/users/42/items/1"))).status, 404);

    // Registered after the built-in healthcheck route, so it takes over even though its method is
    // only the wildcard. Status 202 tells its answer from the usual 200.
    m_backend.addRoute(QStringLiteral("*"), QStringLiteral("/healthcheck"),
                       [](const Request&) { return Reply::text("replaced", 202); });
    result = m_http.fetch("GET", url(QStringLiteral("/healthcheck")));
    EXPECT_EQ(result.status, 202);
    EXPECT_EQ(result.body, "replaced");
}

TEST_F(DevBackendTest, CannedReplyOverridesARouteForItsMethodUntilReset) {
    Reply canned = Reply::text("<h1>down</h1>", 503, "text/html");
    canned.headers << qMakePair(QByteArray("Retry-After"), QByteArray("5"));
    // The canned reply is consulted before the route but does not remove it, which is why the
    // route answers again after reset().
    m_backend.setReply(QStringLiteral("GET"), QStringLiteral("/healthcheck"), canned);

    HttpResult result = m_http.fetch("GET", url(QStringLiteral("/healthcheck")));
    EXPECT_EQ(result.status, 503);
    EXPECT_EQ(result.contentType, "text/html");
    EXPECT_EQ(result.body, "<h1>down</h1>");
    // Other methods on the same path are untouched.
    EXPECT_EQ(m_http.fetch("POST", url(QStringLiteral("/healthcheck")), "{}").status, 404);

    // The wildcard covers the GET below. A 204 carries no body, so the text and the content type
    // are both left empty.
    m_backend.setReply(QStringLiteral("*"), QStringLiteral("/empty"), Reply::text({}, 204, {}));
    result = m_http.fetch("GET", url(QStringLiteral("/empty")));
    EXPECT_EQ(result.status, 204);
    EXPECT_TRUE(result.body.isEmpty());

    // Drops the recorded requests along with the canned replies, while the backend goes on
    // listening on the same port: the same URL gives 200 again, and /empty is unknown once more.
    m_backend.reset();
    EXPECT_TRUE(m_backend.requests().isEmpty());
    result = m_http.fetch("GET", url(QStringLiteral("/healthcheck")));
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/empty"))).status, 404);
}

TEST_F(DevBackendTest, StalledPathTimesOutTheClientButIsRecorded) {
    m_backend.setStall(QStringLiteral("/healthcheck"));
    QElapsedTimer clock;
    clock.start();
    // The client's own 300 ms limit ends this call, as the backend sends nothing.
    const HttpResult result = m_http.fetch("GET", url(QStringLiteral("/healthcheck")), {}, 300);
    EXPECT_EQ(result.error, QNetworkReply::OperationCanceledError);
    // The lower bound sits 50 ms under the limit to allow for timer slack, and the upper one
    // proves that the short limit applied and not the default.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), testsupport::kHangLimitMs);
    // A request is recorded when it arrives, not when it is answered.
    EXPECT_EQ(m_backend.requests().size(), 1);

    // Releasing a request whose client is gone must not trip over the closed socket.
    m_backend.setStall(QStringLiteral("/healthcheck"), false);
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/healthcheck"))).status, 200);
}

TEST_F(DevBackendTest, StalledRequestIsAnsweredOnceReleased) {
    // Stalls accept the same placeholders as routes and may be set before the route exists.
    m_backend.setStall(QStringLiteral("/users/{id}"));
    m_backend.addRoute(QStringLiteral("GET"), QStringLiteral("/users/{id}"),
                       [](const Request& r) { return Reply::text(r.params["id"].toUtf8()); });
    QNetworkReply* pending = m_http.start("GET", url(QStringLiteral("/users/7")));
    // Waits until the backend really holds the request. If reset() ran before it arrived, the
    // request would be answered straight away and the test would prove nothing about stalling.
    ASSERT_TRUE(testsupport::pumpUntil([this] { return m_backend.stalledCount() == 1; }));
    // Gives an answer sent too early the chance to arrive; otherwise the reply could look
    // unfinished merely because no events had been processed.
    testsupport::runUntilIdle();
    EXPECT_FALSE(pending->isFinished());
    // Also releases held requests. This one is then answered in full, with the id 7 captured from
    // its path.
    m_backend.reset();
    const HttpResult result = HttpClient::wait(pending);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "7");
}

TEST_F(DevBackendTest, DelayHoldsTheAnswer) {
    m_backend.setDelay(QStringLiteral("/healthcheck"), 200);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/healthcheck"))).status, 200);
    // Qt's coarse timers may fire up to 5 percent early, and 5 percent of 200 ms is 10, hence 190.
    EXPECT_GE(clock.elapsed(), 190);

    // Zero takes the delay away. The bound of 150 ms below lies under the old 200, so a delay left
    // in place would be caught.
    m_backend.setDelay(QStringLiteral("/healthcheck"), 0);
    clock.restart();
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/healthcheck"))).status, 200);
    EXPECT_LT(clock.elapsed(), 150);
}

TEST_F(DevBackendTest, AnswersOnSeveralPortsAtOnce) {
    // Adds a port and keeps the first one; the backend then answers on both.
    const quint16 second = m_backend.listen(0);
    ASSERT_NE(second, 0);
    ASSERT_NE(second, m_port);
    EXPECT_EQ(m_backend.ports().size(), 2);

    // Both in flight together, one per port.
    QNetworkReply* a =
        m_http.start("GET", m_backend.baseUrl(m_port) + QStringLiteral("/healthcheck"));
    QNetworkReply* b =
        m_http.start("GET", m_backend.baseUrl(second) + QStringLiteral("/healthcheck"));
    // The loop that waits for the first reply serves the second request too, so the second may
    // already be finished when its turn comes.
    EXPECT_EQ(HttpClient::wait(a).status, 200);
    EXPECT_EQ(HttpClient::wait(b).status, 200);

    // Both lists are sorted because neither the arrival order across ports nor the order of the
    // port numbers the system picks is fixed.
    QList<quint16> seen;
    for (const Request& r : m_backend.requests()) seen << r.port;
    std::sort(seen.begin(), seen.end());
    QList<quint16> expected{m_port, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);

    // A taken port is refused rather than silently shared.
    EXPECT_EQ(m_backend.listen(second), 0);
}

TEST_F(DevBackendTest, ReporterStoreRecordsTheEventAndAnswersAnId) {
    const QJsonObject event{{QStringLiteral("message"), QStringLiteral("boom")},
                            {QStringLiteral("level"), QStringLiteral("error")}};
    const HttpResult result =
        m_http.fetch("POST", url(QStringLiteral("/api/3/store/")), QJsonDocument(event).toJson());
    EXPECT_EQ(result.status, 200);
    // The id is new to the test, so only its form is checked: exactly 32 lowercase hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(result.json().value(u"id").toString())
                    .hasMatch())
        << result.body.constData();
    // Compares parsed objects, so the spacing and line breaks that toJson() writes do not matter.
    EXPECT_EQ(m_backend.reportedEvents(), QList<QJsonObject>{event});

    // Other paths do not count as reports.
    m_http.fetch("POST", url(QStringLiteral("/api/3/other/")), "{}");
    EXPECT_EQ(m_backend.reportedEvents().size(), 1);
}

TEST_F(DevBackendTest, SpeedtestFileComesAtItsRateWithOrWithoutALength) {
    struct Case {
        const char* query;
        qint64 size;
        // Bytes per second: 40000 bytes at 100000 take about 400 ms.
        qint64 rate;  // 0: all at once
        bool withLength;
    };
    const Case cases[] = {
        {"size=5000&length=1", 5000, 0, true},
        {"size=3000&length=0", 3000, 0, false},
        {"size=0&length=0", 0, 0, false},
        {"size=40000&rate=100000", 40000, 100000, true},
        // Sizes that do not split evenly into the paced pieces.
        {"size=30001&rate=100003&length=0", 30001, 100003, false},
        {"size=0&rate=1000&length=0", 0, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = m_http.start(
            "GET", url(QStringLiteral("/files/speedtest.bin?") + QString::fromLatin1(c.query)));
        int pieces = 0;
        // Connected before wait() runs the event loop, so no piece is missed. It counts arrivals
        // at the client, which need not equal the number of writes by the backend.
        QObject::connect(reply, &QNetworkReply::readyRead, [&pieces] { ++pieces; });
        const HttpResult result = HttpClient::wait(reply);
        const qint64 elapsedMs = clock.elapsed();

        EXPECT_EQ(result.error, QNetworkReply::NoError);
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.contentType, "application/octet-stream");
        // Compared inside EXPECT_TRUE so that a failure prints the received size instead of tens
        // of thousands of bytes.
        EXPECT_TRUE(result.body == devbackend::fake::speedtestBytes(c.size))
            << "got " << result.body.size() << " bytes";
        if (c.withLength) {
            // An absent header is nullopt, which equals no value, so this also fails when the
            // header is missing. Without a length the end of the body has to be marked by chunked
            // encoding, which the other branch checks.
            EXPECT_EQ(result.header("Content-Length"), QByteArray::number(c.size));
        } else {
            EXPECT_FALSE(result.header("Content-Length").has_value());
            EXPECT_EQ(result.header("Transfer-Encoding"), "chunked");
        }
        // The bound is 60 percent of the ideal time in whole milliseconds: 40000 * 1000 / 100000
        // is 400, giving 240, and 30001 bytes at 100003 give 300, then 180. An empty body has
        // nothing to pace and may end at once.
        if (c.rate > 0 && c.size > 0) {
            // Only a loose lower bound: a slow machine may take longer, never much shorter.
            EXPECT_GE(elapsedMs, c.size * 1000 / c.rate * 6 / 10);
            // Paced means spread out, not held back and sent whole.
            EXPECT_GE(pieces, 2);
        }
    }
}

TEST_F(DevBackendTest, PacedDownloadKeepsOtherRequestsServedAndEndsWhenTheClientAborts) {
    // A paced download keeps a QTimer among the backend's children, so the number of timers shows
    // from outside whether pacing is still running. It is compared with the idle count, as the
    // backend may own timers for other purposes.
    const auto timers = [this] { return m_backend.findChildren<QTimer*>().size(); };
    const qsizetype idleTimers = timers();

    // Two seconds of body if it ran to the end.
    QNetworkReply* slow = m_http.start(
        "GET", url(QStringLiteral("/files/speedtest.bin?size=200000&rate=100000&length=0")));
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/healthcheck"))).status, 200);
    EXPECT_FALSE(slow->isFinished());
    // Makes sure the body is under way before the abort, so that there is pacing to stop.
    ASSERT_TRUE(testsupport::pumpUntil([slow] { return slow->bytesAvailable() > 0; }));
    EXPECT_GT(timers(), idleTimers);

    // This reply does not go through wait(), so the test deletes it itself. The backend learns of
    // the closed connection only while events are processed, hence the pumping below.
    slow->abort();
    slow->deleteLater();
    // The pacing stops with the connection instead of writing into a dead socket.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return timers() == idleTimers; }));

    // A shorter paced download, about 100 ms, must still arrive whole after the aborted one.
    const HttpResult again =
        m_http.fetch("GET", url(QStringLiteral("/files/speedtest.bin?size=10000&rate=100000")));
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(again.body == devbackend::fake::speedtestBytes(10000));
    EXPECT_EQ(m_http.fetch("GET", url(QStringLiteral("/healthcheck"))).status, 200);
}

TEST_F(DevBackendTest, SpeedtestRejectsInvalidSizeRateAndLength) {
    // 104857601 is one byte more than 100 MiB. An empty rate is refused although leaving the rate
    // out is accepted, and a valid size does not excuse a bad rate beside it.
    const char* queries[] = {
        "size=-1",   "size=104857601", "size=big", "rate=0",    "rate=-100",
        "rate=fast", "rate=",          "length=2", "length=no", "size=10&rate=1.5",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        const HttpResult result = m_http.fetch(
            "GET", url(QStringLiteral("/files/speedtest.bin?") + QString::fromLatin1(query)));
        EXPECT_EQ(result.status, 400);
        EXPECT_FALSE(result.json().value(u"detail").toString().isEmpty()) << result.body.data();
    }
}

// The executable: control over HTTP, one log line per request, clean stop on SIGTERM.
TEST(DevBackendProcess, ControlInterfaceOverHttpAndCleanStop) {
    QProcess process;
    // Port 0 again leaves the choice to the system, so the test has to learn the number from the
    // first line of output.
    process.start(QStringLiteral(DEV_BACKEND_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--extra-ports"),
                   QStringLiteral("none")});
    ASSERT_TRUE(process.waitForStarted(testsupport::kHangLimitMs));
    // The banner must come out at once and not sit in an output buffer, or this wait would run
    // into its limit.
    ASSERT_TRUE(process.waitForReadyRead(testsupport::kHangLimitMs));
    const QString banner = QString::fromUtf8(process.readLine()).trimmed();
    const auto match =
        QRegularExpression(QStringLiteral("^dev_backend listening on (\\d+)$")).match(banner);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(banner);
    const QString base = QStringLiteral("http://127.0.0.1:") + match.captured(1);

    HttpClient http;
    // Sends a JSON object to one control call. An empty object still goes out as a body, so the
    // content type is set for it too.
    const auto control = [&](const QString& call, const QJsonObject& body) {
        return http.fetch("POST", base + QStringLiteral("/__control/") + call,
                          QJsonDocument(body).toJson());
    };
    // The reply body is given as a JSON object, and the client later receives it in compact form
    // as {"e":1}.
    EXPECT_EQ(control(QStringLiteral("reply"),
                      {{QStringLiteral("method"), QStringLiteral("GET")},
                       {QStringLiteral("path"), QStringLiteral("/healthcheck")},
                       {QStringLiteral("status"), 500},
                       {QStringLiteral("body"), QJsonObject{{QStringLiteral("e"), 1}}}})
                  .status,
              200);
    // The token serves two checks: it must show up in the recorded headers and must not show up in
    // the log.
    HttpResult result =
        http.fetch("GET", base + QStringLiteral("/healthcheck"), {}, testsupport::kHangLimitMs,
                   {{"Authorization", "Bearer secret-token"}});
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.body, R"({"e":1})");

    EXPECT_EQ(control(QStringLiteral("stall"), {{QStringLiteral("path"), QStringLiteral("/slow")}})
                  .status,
              200);
    EXPECT_EQ(http.fetch("GET", base + QStringLiteral("/slow"), {}, 300).error,
              QNetworkReply::OperationCanceledError);
    // An unknown control call is refused with 400.
    EXPECT_EQ(control(QStringLiteral("nonsense"), {}).status, 400);

    result = http.fetch("GET", base + QStringLiteral("/__control/requests"));
    const QJsonArray requests = QJsonDocument::fromJson(result.body).array();
    // Control calls are left out of the record, so just the healthcheck and the stalled /slow
    // remain, in order of arrival.
    ASSERT_EQ(requests.size(), 2) << result.body.constData();
    const QJsonObject first = requests[0].toObject();
    EXPECT_EQ(first.value(u"method").toString(), u"GET");
    EXPECT_EQ(first.value(u"path").toString(), u"/healthcheck");
    EXPECT_EQ(first.value(u"headers").toObject().value(u"authorization").toString(),
              u"Bearer secret-token");
    EXPECT_EQ(requests[1].toObject().value(u"path").toString(), u"/slow");

    EXPECT_EQ(control(QStringLiteral("reset"), {}).status, 200);
    EXPECT_EQ(http.fetch("GET", base + QStringLiteral("/healthcheck")).status, 200);

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(testsupport::kHangLimitMs));
    // A process killed by SIGTERM would report CrashExit, so a normal exit with code 0 means that
    // it handled the signal and shut down by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);

    // Read after the process has ended, so the log is complete; the banner was already taken by
    // readLine(). The 500 and the 200 come from before and after the reset.
    const QString log = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(log.contains(u"GET /healthcheck -> 500\n")) << qPrintable(log);
    EXPECT_TRUE(log.contains(u"GET /healthcheck -> 200\n")) << qPrintable(log);
    EXPECT_FALSE(log.contains(u"secret-token")) << qPrintable(log);
}

}  // namespace

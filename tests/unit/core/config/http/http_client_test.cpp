/*
 * Runs the HTTP client against servers on loopback and checks what comes back to the caller, what
 * went over the wire and what is left on disk. A fixture owns a scriptable backend and turns a
 * client coroutine into a finished outcome by pumping the event loop; tests then look at the
 * outcome's value or its HttpException, and at the requests the backend recorded. Small
 * hand-written servers cover what needs exact control of the socket: unread connections, a slow
 * proxy, a trickled body and a body cut short. Some state is process-wide (the application proxy,
 * the start hold and the count of active transfers), so a test that changes it has to put it back
 * before it ends.
 */
#include "core/config/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QJsonArray>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTimer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "core/utils/async/start_hold.h"
#include "net_test_support.h"

using devbackend::DevBackend;
using devbackend::Reply;
using nettest::pumpUntil;
using nettest::start;
using namespace std::chrono_literals;

namespace {

// A listening socket that the test never accepts from. With a queue of one, further connects
// hang (their SYNs are dropped); with a longer queue, connections complete in the kernel but
// nothing is ever read.
class SilentListener {
public:
    // The backlog decides how the listener fails its clients: 0 is meant for fillQueue(), a larger
    // one for connections that open but are not read from.
    explicit SilentListener(int backlog) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so tests do not collide; the port is known only
        // after bind, which is why getsockname() reads it back below.
        addr.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, backlog);
        // An in-out argument: it must hold the size of the buffer before the call.
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() {
        // The filler sockets have no parent object, so the listener owns them and has to delete
        // them itself.
        for (QTcpSocket* s : m_fillers) delete s;
        ::close(m_fd);
    }
    // Fills the accept queue so the next connect cannot complete.
    void fillQueue() {
        // With a backlog of 0 Linux queues a single finished connection, so three attempts are
        // more than it can hold, and whoever connects next waits as well.
        for (int i = 0; i < 3; ++i) {
            auto* socket = new QTcpSocket();
            socket->connectToHost(QHostAddress::LocalHost, m_port);
            m_fillers << socket;
        }
        // connectToHost() only starts connecting; the event loop has to run before the attempts
        // can take up the queue.
        testsupport::runUntilIdle();
    }
    quint16 port() const { return m_port; }
    // The path must bring its own leading slash, as it is joined directly to the port.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QList<QTcpSocket*> m_fillers;
};

// GoogleTest builds a new fixture for each test, so routes, stalls and recorded requests do not
// carry over from one test to the next.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_backend.setLogEnabled(false);
        // A port of 0 means that listening failed. A fatal failure in SetUp keeps the test body
        // from running, so no test goes on without its server.
        ASSERT_NE(m_backend.listen(), 0);
    }
    QUrl url(const QString& path) const { return QUrl(m_backend.baseUrl() + path); }

    // Starts the task and pumps the event loop until it has ended, one way or the other. A task
    // that does not end in time is recorded as a failure but the outcome is still returned,
    // possibly with neither value nor error, so callers check before they dereference.
    template <typename T>
    std::shared_ptr<nettest::Outcome<T>> run(QCoro::Task<T> task) {
        auto outcome = start(std::move(task));
        EXPECT_TRUE(pumpUntil([&] { return outcome->done; }));
        return outcome;
    }

    DevBackend m_backend;
};

// Each route gives one combination of content type and status. A 2xx reply must come back as a
// value, anything else as an exception that still carries the decoded reply, so both kinds end in
// the same comparison of status and data.
TEST_F(HttpClientTest, DecodesRepliesByTheirTypeAndAcceptsOnly2xx) {
    m_backend.addRoute("GET", "/json", [](const auto&) {
        return Reply::json(QJsonObject{{QStringLiteral("a"), 1}});
    });
    m_backend.addRoute("GET", "/list", [](const auto&) { return Reply::json(QJsonArray{1, 2}); });
    m_backend.addRoute("GET", "/text", [](const auto&) { return Reply::text("plain words", 202); });
    // A reply without a body is expected as an undefined JSON value, which differs from an empty
    // string.
    m_backend.addRoute("GET", "/empty", [](const auto&) { return Reply::text("", 204); });
    // Qt turns statuses such as 404, 400, 407 and 500 into network errors of different kinds; the
    // client has to report them alike, as badResponse with status and body kept.
    m_backend.addRoute("GET", "/gone", [](const auto&) { return Reply::text("Not found", 404); });
    m_backend.addRoute("GET", "/bad", [](const auto&) { return Reply::text("bad", 400); });
    m_backend.addRoute("GET", "/proxy", [](const auto&) { return Reply::text("auth", 407); });
    m_backend.addRoute("GET", "/err", [](const auto&) {
        return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("x")}}, 500);
    });

    HttpClient client(HttpClient::sharedOptions());
    struct Case {
        const char* path;
        int status;
        bool fails;
        QJsonValue data;
    } cases[] = {
        {"/json", 200, false, QJsonObject{{QStringLiteral("a"), 1}}},
        {"/list", 200, false, QJsonArray{1, 2}},
        {"/text", 202, false, QStringLiteral("plain words")},
        {"/empty", 204, false, QJsonValue(QJsonValue::Undefined)},
        {"/gone", 404, true, QStringLiteral("Not found")},
        {"/bad", 400, true, QStringLiteral("bad")},
        {"/proxy", 407, true, QStringLiteral("auth")},
        {"/err", 500, true, QJsonObject{{QStringLiteral("detail"), QStringLiteral("x")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto outcome = run(client.get(url(QString::fromLatin1(c.path))));
        // Holds the reply from whichever side it came: the outcome's value on success, the
        // exception's response on failure.
        std::optional<HttpResponse> response = outcome->value;
        if (c.fails) {
            auto failure = outcome->errorAs<HttpException>();
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->type, HttpFailureType::badResponse);
            ASSERT_TRUE(failure->response);
            response = failure->response;
        }
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode, c.status);
        EXPECT_EQ(response->data, c.data);
    }
}

// The outcomes are ignored on purpose, as only what the backend recorded counts. Since run() waits
// for each request, the recorded order is the order of the calls.
TEST_F(HttpClientTest, SendsBodiesAsTheyShouldGoOnTheWire) {
    HttpClient client;
    run(client.post(url("/echo"),
                    HttpBody::fromJson(QJsonObject{{QStringLiteral("k"), QStringLiteral("v")}})));
    // The value holds three characters that mean something in a form: "+" would be read as a blank
    // and "&" would begin a new field, so they go out as %2B and %26, and the blank itself as %20.
    run(client.post(url("/form"),
                    HttpBody::fromForm({{QStringLiteral("code"), QStringLiteral("a+b c&d")}})));
    run(client.put(url("/text"), HttpBody::fromText(QStringLiteral("hello"))));

    const auto requests = m_backend.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header("content-type"), "application/json");
    EXPECT_EQ(requests[0].jsonBody().value(u"k").toString(), u"v");
    EXPECT_EQ(requests[1].header("content-type"), "application/x-www-form-urlencoded");
    // "+" must arrive as a plus, not as a blank.
    EXPECT_EQ(requests[1].body, "code=a%2Bb%20c%26d");
    EXPECT_EQ(requests[2].method, u"PUT");
    EXPECT_EQ(requests[2].body, "hello");
}

// Each case stops a request in a different phase and expects the failure type of that phase; all
// of them must count as connectivity failures and carry no response.
TEST_F(HttpClientTest, TellsConnectSendAndReceiveTimeoutsApart) {
    m_backend.setStall("/stall");
    SilentListener full(0);
    full.fillQueue();
    // The kernel completes connections to this one by itself, so the connect succeeds and the
    // upload stalls once the socket buffers are full.
    SilentListener deaf(16);
    // Listening for a moment and closing again yields a port that was free just now, so a connect
    // to it is refused rather than left hanging.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort());
    closed.close();
    // A second port of the same backend, set to drop its connections, while the first goes on
    // serving /stall.
    const quint16 closingPort = m_backend.listen();
    m_backend.setPortMode(closingPort, DevBackend::PortMode::closeConnection);

    // The three limits are equal, so the failure type can only come from the phase the request was
    // in, not from one limit being shorter than the others.
    HttpClient client(HttpClientOptions{300ms, 300ms, 300ms});
    struct Case {
        const char* name;
        QString url;
        // Empty makes the case a GET. The upload case uses 48 << 20, that is 50,331,648 bytes: it
        // has to be far more than the socket buffers on both ends take, or the send would finish
        // and the failure would be a different one.
        QByteArray body;
        HttpFailureType expected;
    } cases[] = {
        {"silent server", m_backend.baseUrl() + "/stall", {}, HttpFailureType::receiveTimeout},
        {"no connection", full.url("/x"), {}, HttpFailureType::connectionTimeout},
        {"unread upload", deaf.url("/upload"), QByteArray(48 << 20, 'u'),
         HttpFailureType::sendTimeout},
        {"refused", refusedUrl, {}, HttpFailureType::connectionError},
        {"dropped", m_backend.baseUrl(closingPort) + "/x", {}, HttpFailureType::connectionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.method = c.body.isEmpty() ? "GET" : "POST";
        request.url = QUrl(c.url);
        if (!c.body.isEmpty())
            request.body = HttpBody::fromBytes(c.body, "application/octet-stream");
        auto outcome = run(client.fetch(request));
        auto failure = outcome->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->type, c.expected) << failure->toString().toStdString();
        EXPECT_FALSE(failure->response);
        EXPECT_TRUE(failure->isConnectivityFailure());
    }
    // The count is shared by all clients, so a transfer that failed without being taken off it
    // would show here.
    EXPECT_EQ(HttpClient::activeTransfers(), 0);
}

// An HTTP proxy on loopback that answers every request itself after `delay`, and records the
// request lines it got.
class SlowProxy : public QTcpServer {
public:
    explicit SlowProxy(std::chrono::milliseconds delay) : m_delay(delay) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Drains the whole queue, so that no connection is left over if one signal finds
            // several waiting.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    requestLines << head.left(head.indexOf("\r\n"));
                    // The socket is the timer's context object: if it is destroyed during the
                    // delay, the callback is dropped instead of writing to a dead socket.
                    QTimer::singleShot(m_delay, socket, [socket] {
                        // The Content-Length of 7 is the length of "proxied" and must change with
                        // it. disconnectFromHost() sends what is still buffered before it closes.
                        socket->write(
                            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                            "Content-Length: 7\r\nConnection: close\r\n\r\nproxied");
                        socket->disconnectFromHost();
                    });
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QList<QByteArray> requestLines;

private:
    std::chrono::milliseconds m_delay;
};

// The proxy takes 600 ms to answer, twice the connect limit. The request passes only if the wait
// for the answer is not counted as connecting.
TEST_F(HttpClientTest, ThroughAProxyOnlyTheProxyIsConnectedAndASlowAnswerIsNoConnectTimeout) {
    SlowProxy proxy(600ms);
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
    // The target's name does not resolve here: only the proxy may be asked for it.
    HttpClient client(HttpClientOptions{300ms, 3000ms, 300ms});
    auto outcome = run(client.get(QUrl(QStringLiteral("http://servers.vovezaz.invalid/list"))));
    // The application proxy holds for the whole process. It is reset before the first assertion,
    // because a failing ASSERT returns at once and would leave later tests going through a proxy
    // that is gone.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    // The message is built only when the check fails, when there is an error to print.
    ASSERT_FALSE(outcome->error) << outcome->errorAs<HttpException>()->toString().toStdString();
    EXPECT_EQ(outcome->value->data, QJsonValue(QStringLiteral("proxied")));
    ASSERT_EQ(proxy.requestLines.size(), 1);
    // The absolute address in the request line is the form meant for a proxy; a request sent
    // straight to a server would name only the path.
    EXPECT_TRUE(proxy.requestLines[0].startsWith("GET http://servers.vovezaz.invalid/list"))
        << proxy.requestLines[0].toStdString();
}

TEST_F(HttpClientTest, RefusesNonWebAddressesWithoutSendingThem) {
    QTemporaryDir dir;
    // The file really exists and can be read, so the refusal of its address cannot be mistaken for
    // a missing file.
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("do not read");
    secret.close();

    HttpClient client;
    // Three kinds of refusal: a local file, a scheme other than HTTP, and an address with neither
    // scheme nor host.
    for (const QString& address :
         {QUrl::fromLocalFile(secret.fileName()).toString(), QStringLiteral("ftp://127.0.0.1/x"),
          QStringLiteral("/relative")}) {
        SCOPED_TRACE(address.toStdString());
        auto outcome = run(client.get(QUrl(address)));
        auto failure = outcome->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->type, HttpFailureType::unknown);
        EXPECT_FALSE(failure->response);
    }
}

TEST_F(HttpClientTest, CancelAndSizeCapEndTheRequest) {
    m_backend.setStall("/stall");
    m_backend.addRoute("GET", "/big",
                       [](const auto&) { return Reply::text(QByteArray(4096, 'b')); });
    HttpClient client;

    HttpRequest stalled;
    stalled.url = url("/stall");
    // The token is held through a shared pointer, so the cancel() below reaches the request even
    // if fetch() works on a copy of it.
    stalled.cancelToken = std::make_shared<CancelToken>();
    auto outcome = start(client.fetch(stalled));
    // Waiting until the backend holds the request makes sure that the cancel hits one in flight,
    // not one that has yet to be sent.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.stalledCount() == 1; }));
    stalled.cancelToken->cancel();
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->errorAs<HttpException>()->type, HttpFailureType::cancel);

    HttpRequest big;
    big.url = url("/big");
    // The body has 4096 bytes, so a cap of 1000 ends the request; further down a cap of exactly
    // 4096 lets it through, as the limit itself is still allowed.
    big.maxResponseBytes = 1000;
    auto capped = run(client.fetch(big));
    auto failure = capped->errorAs<HttpException>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->type, HttpFailureType::unknown);
    big.maxResponseBytes = 4096;
    EXPECT_FALSE(run(client.fetch(big))->error);
}

// A download to a file with a limit of its own stops once more arrived than the limit, whether
// the reply announced its length or not, and leaves no file, not even a partial one.
TEST_F(HttpClientTest, ADownloadToAFileStopsAtItsOwnLimit) {
    // 64 * 1024 is 65,536 bytes; the first try below allows 65,535 and must fail, the second
    // allows 65,536 and must pass.
    const QByteArray body(64 * 1024, 'd');
    m_backend.addRoute("GET", "/sized", [&](const auto&) { return Reply::text(body); });
    m_backend.addRoute("GET", "/unsized", [&](const auto&) {
        Reply reply = Reply::text(body);
        // Without an announced length the client cannot refuse from the headers and has to count
        // the bytes as they arrive.
        reply.withLength = false;
        return reply;
    });
    HttpClient client(HttpClient::sharedOptions());
    QTemporaryDir dir;
    for (const char* path : {"/sized", "/unsized"}) {
        SCOPED_TRACE(path);
        HttpRequest request;
        request.url = url(QString::fromLatin1(path));
        request.savePath = dir.filePath("file.bin");
        request.responseType = ResponseType::bytes;
        request.maxResponseBytes = body.size() - 1;
        auto failure = run(client.fetch(request))->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message,
                  QStringLiteral("The reply is larger than %1 bytes.").arg(body.size() - 1));
        // The directory is new and holds only what the client writes, so an empty listing rules
        // out a partial file under a temporary name too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

        request.maxResponseBytes = body.size();
        ASSERT_FALSE(run(client.fetch(request))->error);
        EXPECT_EQ(QFileInfo(request.savePath).size(), body.size());
        // The next path expects an empty directory after its own failed try, so the finished file
        // has to go.
        QFile::remove(request.savePath);
    }
}

TEST_F(HttpClientTest, TheSharedClientRefusesAReplyPastItsLimitButNotADownload) {
    // One byte past the limit, the smallest reply that must be refused. The routes capture it by
    // reference, so it has to live as long as they are in use.
    const QByteArray tooLong(HttpClient::kSharedMaxResponseBytes + 1, 'z');
    m_backend.addRoute("GET", "/long", [&](const auto&) { return Reply::text(tooLong); });
    m_backend.addRoute("GET", "/long-chunked", [&](const auto&) {
        Reply reply = Reply::text(tooLong);
        reply.withLength = false;
        return reply;
    });
    m_backend.addRoute("GET", "/limit", [](const auto&) {
        return Reply::text(QByteArray(HttpClient::kSharedMaxResponseBytes, 'z'));
    });
    HttpClient client(HttpClient::sharedOptions());

    for (const char* path : {"/long", "/long-chunked"}) {
        SCOPED_TRACE(path);
        auto failure = run(client.get(url(QString::fromLatin1(path))))->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->type, HttpFailureType::unknown);
        EXPECT_EQ(failure->message, QStringLiteral("The reply is larger than %1 bytes.")
                                        .arg(HttpClient::kSharedMaxResponseBytes));
        EXPECT_FALSE(failure->response);
    }
    // A reply of exactly the limit is still accepted, which fixes the boundary from the other
    // side.
    auto atLimit = run(client.get(url("/limit")));
    ASSERT_FALSE(atLimit->error);
    EXPECT_EQ(atLimit->value->body.size(), HttpClient::kSharedMaxResponseBytes);

    QTemporaryDir dir;
    const QString saved = dir.filePath("long.bin");
    // The same reply that get() refused above: the shared limit guards bodies kept in memory and
    // is not applied to a download to a file.
    auto download = run(client.download(url("/long"), saved));
    ASSERT_FALSE(download->error);
    EXPECT_EQ(QFileInfo(saved).size(), tooLong.size());
    EXPECT_EQ(HttpClient::activeTransfers(), 0);
}

// Answers with its head at once, then one byte of a long body each time drip() is called: a
// reply that never stalls for long and never ends.
class TrickleServer : public QTcpServer {
public:
    TrickleServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // readyRead can fire more than once for a connection; a second head would land
                    // in the middle of the body.
                    if (m_answered.contains(socket)) return;
                    m_answered << socket;
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                        "Content-Length: 100000\r\n\r\n");
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    // Writes one byte to each connection that was answered and still exists; the guarded pointers
    // turn null when a socket is deleted.
    void drip() {
        for (const QPointer<QTcpSocket>& socket : m_answered)
            if (socket) socket->write("x");
    }
    // Also counts connections that have closed since, as entries are not removed.
    qsizetype answered() const { return m_answered.size(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(serverPort())); }

private:
    QList<QPointer<QTcpSocket>> m_answered;
};

// Bytes come at intervals just short of the idle limit, so only the limit on the whole request can
// end it. Virtual time makes the long waits pass at once.
TEST_F(HttpClientTest, AReplyTrickledInFailsAtTheDeadlineThoughEveryByteResetsTheIdleTimeOut) {
    // Declared before the client, so the manual clock is in place when the client is made and is
    // taken down only after it.
    ScopedManualClock time;
    TrickleServer server;
    const HttpClientOptions options = HttpClient::sharedOptions();
    ASSERT_TRUE(options.totalTimeout && options.receiveTimeout);
    // Five seconds short of the idle limit. With an idle limit of 30 s and a total of 60 s, say,
    // the step is 25 s: bytes go out at 0, 25 and 50 s, the loop stops as 75 s would pass the
    // total, and the last 10 s are added after it.
    const std::chrono::milliseconds step = *options.receiveTimeout - 5s;
    HttpClient client(options);

    qint64 received = 0;
    HttpRequest request;
    request.url = server.url();
    request.onReceiveProgress = [&received](qint64 bytes, qint64) { received = bytes; };
    auto outcome = start(client.fetch(request));
    // Until the server has sent its head, drip() has no connection to write to.
    ASSERT_TRUE(pumpUntil([&] { return server.answered() == 1; }));

    // A byte, then virtual time short of the idle time-out; the last byte comes just before
    // the deadline.
    std::chrono::milliseconds elapsed{0};
    while (true) {
        // Qt reports the progress of a reply at most every 100 ms of real time: a byte that
        // came sooner would go unreported until the next one.
        QTest::qWait(150);
        server.drip();
        // Taken before pumping, because the progress callback changes received while the loop
        // runs.
        const qint64 expected = received + 1;
        ASSERT_TRUE(pumpUntil([&] { return received == expected; }))
            << "received " << received << " after " << elapsed.count() << " ms";
        // Leaves the loop while the deadline is at most one step away, so the last advance cannot
        // reach the idle limit either.
        if (elapsed + step >= *options.totalTimeout) break;
        time.clock.advance(step);
        elapsed += step;
        testsupport::runUntilIdle();
        ASSERT_FALSE(outcome->done) << "ended after " << elapsed.count() << " ms";
    }
    time.clock.advance(*options.totalTimeout - elapsed);
    ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    auto failure = outcome->errorAs<HttpException>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->type, HttpFailureType::receiveTimeout);
    // The idle time-out has the same failure type, so it is this message that shows the overall
    // deadline ended the request.
    EXPECT_EQ(failure->message, QStringLiteral("The request did not complete within %1 ms.")
                                    .arg(options.totalTimeout->count()));
    // The transfer may leave the count a little after the outcome is done, so the test waits for
    // it instead of checking at once.
    EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
}

TEST_F(HttpClientTest, AClientDestroyedUnderAWaiterNeverResumesIt) {
    // At shut-down the client goes after everything that waits on it: a waiter resumed then
    // would run on in freed objects, so it stays suspended.
    m_backend.setStall("/stall");
    HttpRequest stalled;
    stalled.url = url("/stall");
    // Compared against the count before the test, so that it does not depend on zero as a start.
    const int before = HttpClient::activeTransfers();
    auto gone = std::make_unique<HttpClient>();
    auto abandoned = start(gone->fetch(stalled));
    ASSERT_TRUE(pumpUntil([&] { return m_backend.stalledCount() == 1; }));
    EXPECT_EQ(HttpClient::activeTransfers(), before + 1);
    gone.reset();
    // Gives a waiter that was wrongly scheduled the chance to run, so that the check below would
    // catch it.
    testsupport::runUntilIdle();
    EXPECT_FALSE(abandoned->done);
    // Its transfer went with the client: nothing waits on it as in flight any more.
    EXPECT_EQ(HttpClient::activeTransfers(), before);
}

TEST_F(HttpClientTest, HeldRequestsGoOutInOrderWhenTheHoldEndsAndAGoneClientsStayHeld) {
    m_backend.addRoute("GET", "/a", [](const auto&) { return Reply::text("a"); });
    m_backend.addRoute("GET", "/b", [](const auto&) { return Reply::text("b"); });
    HttpClient client;
    auto gone = std::make_unique<HttpClient>();
    // The hold is process-wide and covers both clients; it must be ended again or later tests
    // would not get their requests out.
    StartHold::begin();
    auto first = start(client.get(url("/a")));
    auto second = start(client.get(url("/b")));
    auto abandoned = start(gone->get(url("/a")));
    testsupport::runUntilIdle();
    EXPECT_TRUE(m_backend.requests().isEmpty()) << "a request went out during the hold";
    EXPECT_FALSE(first->done);
    // Destroyed while its request is still queued, so ending the hold meets an entry whose client
    // is gone.
    gone.reset();

    StartHold::end();
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->value && second->value);
    EXPECT_EQ(first->value->data, QJsonValue(QStringLiteral("a")));
    EXPECT_EQ(second->value->data, QJsonValue(QStringLiteral("b")));
    QStringList paths;
    for (const auto& request : m_backend.requests()) paths << request.path;
    // The abandoned call also asked for /a, so a second /a in this list would mean that it was
    // sent after all.
    EXPECT_EQ(paths, (QStringList{"/a", "/b"}));
    // The request of the client that went during the hold never resumes into it.
    testsupport::runUntilIdle();
    EXPECT_FALSE(abandoned->done);

    // Without a hold, a request goes at once; ending a hold that was not made does nothing.
    StartHold::end();
    EXPECT_TRUE(run(client.get(url("/b")))->value);
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyWhenAllOfItArrived) {
    const QByteArray payload(300000, 'p');
    m_backend.addRoute("GET", "/file", [&](const auto&) {
        return Reply::text(payload, 200, "application/octet-stream");
    });
    QTemporaryDir dir;
    const QString target = dir.filePath("download.bin");
    // An existing file with other content shows that a finished download replaces it rather than
    // appending to it.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();

    HttpClient client;
    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    auto outcome = run(client.download(url("/file"), target, [&](qint64 received, qint64 total) {
        lastReceived = received;
        lastTotal = total;
    }));
    ASSERT_FALSE(outcome->error);
    // The last progress call must report the complete size, both as received and as total.
    EXPECT_EQ(lastReceived, payload.size());
    EXPECT_EQ(lastTotal, payload.size());
    QFile result(target);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), payload);
    result.close();

    // A server that promises more than it sends: the old file stays as it was.
    QTcpServer liar;
    ASSERT_TRUE(liar.listen(QHostAddress::LocalHost));
    QObject::connect(&liar, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = liar.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // Of the 1000 bytes announced only 400 follow before the connection closes, so the
            // client can tell from the length that the body is cut short.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            socket->write(QByteArray(400, 'x'));
            socket->flush();
            socket->disconnectFromHost();
        });
    });
    auto broken = run(client.download(
        QUrl(QStringLiteral("http://127.0.0.1:%1/file").arg(liar.serverPort())), target));
    ASSERT_TRUE(broken->error);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), payload);
    // The target is the only file left: the failed download must clean up whatever it had written
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"download.bin"});
}

// A redirect within the request's origin is followed and named in the reply; one to another
// origin fails the request with a clear error before anything reaches the other host, and a
// download (which mirrors may serve) still follows it.
TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheOrigin) {
    // Another port on the same host is already another origin. Because the same backend serves
    // both, its record shows which port a request reached.
    const quint16 otherPort = m_backend.listen();
    ASSERT_NE(otherPort, 0);
    const QString other = m_backend.baseUrl(otherPort);
    const auto redirect = [](int status, const QString& location) {
        Reply reply = Reply::text("moved", status);
        reply.headers = {{"Location", location.toUtf8()}};
        return reply;
    };
    m_backend.addRoute("GET", "/json", [](const auto&) {
        return Reply::json(QJsonObject{{QStringLiteral("a"), 1}});
    });
    m_backend.addRoute("GET", "/file", [](const auto&) {
        return Reply::text("file body", 200, "application/octet-stream");
    });
    m_backend.setReply("GET", "/moved", redirect(302, "/json"));
    m_backend.setReply("GET", "/my_ip", redirect(302, other + "/my_ip"));
    // A 307 keeps method and body, so following it would hand the whole posted text to the other
    // host.
    m_backend.setReply("POST", "/app/logs/{device}", redirect(307, other + "/app/logs/dev-1"));
    m_backend.setReply("GET", "/mirror", redirect(302, other + "/file"));
    // Counts the recorded requests that came in on the other port.
    const auto reachedOther = [&] {
        int count = 0;
        for (const devbackend::Request& request : m_backend.requests())
            if (request.port == otherPort) ++count;
        return count;
    };
    HttpClient client(HttpClient::sharedOptions());

    auto followed = run(client.get(url("/moved")));
    ASSERT_TRUE(followed->value);
    EXPECT_EQ(followed->value->data, QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}));
    // The relative Location "/json" is listed as the full address it resolved to.
    EXPECT_EQ(followed->value->redirects, QList<QUrl>{url("/json")});

    const struct {
        const char* name;
        // A function instead of a task, so that each request starts only when its turn in the loop
        // comes.
        std::function<QCoro::Task<HttpResponse>()> request;
    } refused[] = {
        {"a GET", [&] { return client.get(url("/my_ip")); }},
        {"a POST with a body",
         [&] {
             return client.post(url("/app/logs/dev-1"), HttpBody::fromText("the whole core log"));
         }},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        auto outcome = run(r.request());
        auto failure = outcome->errorAs<HttpException>();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->type, HttpFailureType::unknown);
        EXPECT_EQ(failure->message,
                  QStringLiteral("The reply redirected to another origin (%1); it was not "
                                 "followed.")
                      .arg(other));
    }
    EXPECT_EQ(reachedOther(), 0);

    QTemporaryDir dir;
    auto download = run(client.download(url("/mirror"), dir.filePath("file.bin")));
    ASSERT_TRUE(download->value);
    EXPECT_EQ(download->value->redirects, QList<QUrl>{QUrl(other + "/file")});
    // Exactly one: the download that followed its mirror, on top of the zero counted after the
    // refused requests.
    EXPECT_EQ(reachedOther(), 1);

    // A mirror that fails: the failure names where the request was sent on to.
    const quint16 deadPort = m_backend.listen();
    m_backend.setPortMode(deadPort, DevBackend::PortMode::closeConnection);
    const QString dead = m_backend.baseUrl(deadPort);
    m_backend.setReply("GET", "/dead_mirror", redirect(302, dead + "/file"));
    auto lost = run(client.download(url("/dead_mirror"), dir.filePath("lost.bin")));
    auto failure = lost->errorAs<HttpException>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->redirects, QList<QUrl>{QUrl(dead + "/file")});
}

TEST_F(HttpClientTest, MultipartUploadSendsFieldsAndFilesWithProgress) {
    QTemporaryDir dir;
    QFile file(dir.filePath("log.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'L'));
    file.close();

    HttpClient client;
    HttpRequest request;
    request.method = "POST";
    request.url = url("/upload");
    // The first part carries its value directly. The second leaves the value empty and names a
    // file on disk, which is sent as report.txt although it is called log.txt there.
    request.body = HttpBody::fromParts({
        {QStringLiteral("content"), "a message", {}, {}, {}},
        {QStringLiteral("attachments[]"),
         {},
         QStringLiteral("report.txt"),
         file.fileName(),
         "text/plain"},
    });
    qint64 sent = 0;
    // Deliberately different from sent: if the callback is not called, 0 and -2 fail both checks
    // at the end, whereas two zeros would pass as equal.
    qint64 total = -2;
    request.onSendProgress = [&](qint64 s, qint64 t) {
        sent = s;
        total = t;
    };
    run(client.fetch(request));

    const auto requests = m_backend.requests("POST", "/upload");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].header("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(requests[0].body.contains("name=\"content\"\r\n\r\na message"));
    EXPECT_TRUE(requests[0].body.contains("name=\"attachments[]\"; filename=\"report.txt\""));
    EXPECT_TRUE(requests[0].body.contains(QByteArray(100000, 'L')));
    // The total covers the whole multipart body, with boundaries and part headers, so it exceeds
    // the 100,000 bytes of the file.
    EXPECT_GT(total, 100000);
    EXPECT_EQ(sent, total);
}

TEST_F(HttpClientTest, InterceptorsRunInOrderAndCanResolveAFailure) {
    // Writes each call into a log shared by all recorders. Its optional answer decides onError():
    // empty passes the failure on to the next interceptor, a response ends it.
    struct Recorder : HttpInterceptor {
        Recorder(QStringList& log, QString name, std::optional<HttpResponse> answer = {})
            : log(log), name(std::move(name)), answer(std::move(answer)) {}
        void onRequest(const HttpRequest&) override { log << name + ":request"; }
        void onResponse(const HttpResponse&) override { log << name + ":response"; }
        QCoro::Task<std::optional<HttpResponse>> onError(const HttpException&) override {
            log << name + ":error";
            co_return answer;
        }
        QStringList& log;
        QString name;
        std::optional<HttpResponse> answer;
    };
    // Declared before the client, which owns the recorders: they hold a reference to the log, so
    // it has to outlive them.
    QStringList log;
    HttpResponse rescue;
    // A status that no route here sends, so a 299 in the outcome can only come from the second
    // recorder.
    rescue.statusCode = 299;
    HttpClient client;
    client.addInterceptor(std::make_unique<Recorder>(log, "first"));
    client.addInterceptor(std::make_unique<Recorder>(log, "second", rescue));
    client.addInterceptor(std::make_unique<Recorder>(log, "third"));

    run(client.get(url("/healthcheck")));
    EXPECT_EQ(log, (QStringList{"first:request", "second:request", "third:request",
                                "first:response", "second:response", "third:response"}));
    log.clear();
    auto outcome = run(client.get(url("/missing")));
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(outcome->value->statusCode, 299);
    // The first recorder passes the failure on and the second resolves it, so the third is not
    // asked, and the rescued reply does not go through onResponse().
    EXPECT_EQ(log, (QStringList{"first:request", "second:request", "third:request", "first:error",
                                "second:error"}));
}

}  // namespace

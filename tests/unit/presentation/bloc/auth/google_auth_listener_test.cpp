// The loopback listener of the Google sign-in on a real socket: what each browser request gets
// and which one decides the attempt.

#include "pump_until.h"
#include "presentation/bloc/auth/google_auth_listener.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "manual_clock.h"

#include "presentation/bloc/auth/google_auth_page.h"

namespace {

using Outcome = GoogleAuthListener::Outcome;

const QString kState = QStringLiteral("st4te-Of_this-attempt");

struct RawReply {
    int status = 0;
    QByteArray contentType;
    qint64 contentLength = -1;
    QByteArray body;
};

// One request as a browser sends it; the reply read to the end of the connection.
RawReply get(quint16 port, const QByteArray& target) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(3000)) return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
    QByteArray raw;
    (void)testsupport::pumpUntil([&] {
        raw += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    raw += socket.readAll();
    RawReply reply;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0) return reply;
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    reply.status = lines.value(0).split(' ').value(1).toInt();
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type") reply.contentType = value;
        if (name == "content-length") reply.contentLength = value.toLongLong();
    }
    reply.body = raw.mid(headEnd + 4);
    return reply;
}

QByteArray pageHeading(GoogleAuthPage page) {
    return googleAuthTextParts(page, QStringLiteral("en")).heading.toUtf8();
}

struct Step {
    QByteArray target;
    int status;
    std::optional<GoogleAuthPage> page;  // none: an empty body
};

struct ListenerCase {
    const char* name;
    std::vector<Step> steps;
    std::optional<Outcome> outcome;  // none: still waiting
    QString text;                    // the code or the error
};

const std::vector<ListenerCase>& listenerCases() {
    const QByteArray state = "&state=" + kState.toUtf8();
    static const std::vector<ListenerCase> cases{
        {"another path gets 404 and waiting goes on",
         {{"/favicon.ico", 404, std::nullopt}, {"/?code=abc" + state, 404, std::nullopt}},
         std::nullopt,
         {}},
        {"callback without code or error gets 400",
         {{"/callback", 400, std::nullopt},
          {"/callback?state=" + kState.toUtf8(), 400, std::nullopt}},
         std::nullopt,
         {}},
        {"missing or wrong state is refused and ignored",
         {{"/callback?code=abc", 400, std::nullopt},
          {"/callback?code=abc&state=other", 400, std::nullopt},
          {"/callback?error=access_denied&state=", 400, std::nullopt}},
         std::nullopt,
         {}},
        {"access_denied is a cancel",
         {{"/callback?error=access_denied" + state, 200, GoogleAuthPage::cancelled}},
         Outcome::cancelled,
         QStringLiteral("access_denied")},
        {"another error fails with its text",
         {{"/callback?error=server_error" + state, 200, GoogleAuthPage::error}},
         Outcome::failed,
         QStringLiteral("server_error")},
        {"the code is decoded once and keeps its plus",
         {{"/callback?code=4%2F0Ab+c%252F" + state + "&scope=email", 200, GoogleAuthPage::success}},
         Outcome::code,
         QStringLiteral("4/0Ab+c%2F")},
        {"the first qualifying request decides",
         {{"/callback?code=first" + state, 200, GoogleAuthPage::success},
          {"/callback?error=access_denied" + state, 200, GoogleAuthPage::cancelled},
          {"/callback?code=second" + state, 200, GoogleAuthPage::success}},
         Outcome::code,
         QStringLiteral("first")},
    };
    return cases;
}

TEST(GoogleAuthListenerTest, AnswersEachRequestAndKeepsTheFirstOutcome) {
    for (const ListenerCase& c : listenerCases()) {
        SCOPED_TRACE(c.name);
        GoogleAuthListener listener(kState, [] { return QStringLiteral("en"); });
        ASSERT_TRUE(listener.listen(0));
        int completions = 0;
        QObject::connect(&listener, &GoogleAuthListener::completed, [&] { ++completions; });

        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.target.toStdString());
            const RawReply reply = get(listener.port(), step.target);
            EXPECT_EQ(reply.status, step.status);
            EXPECT_EQ(reply.contentLength, reply.body.size());
            if (step.page) {
                EXPECT_EQ(reply.contentType, "text/html; charset=utf-8");
                EXPECT_TRUE(reply.body.contains(pageHeading(*step.page))) << reply.body.constData();
            } else {
                EXPECT_TRUE(reply.body.isEmpty());
            }
        }
        testsupport::runUntilIdle();
        EXPECT_TRUE(listener.isListening());  // only the attempt closes it
        if (!c.outcome) {
            EXPECT_FALSE(listener.result().has_value());
            EXPECT_EQ(completions, 0);
            continue;
        }
        ASSERT_TRUE(listener.result().has_value());
        EXPECT_EQ(listener.result()->outcome, *c.outcome);
        EXPECT_EQ(listener.result()->text, c.text);
        EXPECT_EQ(completions, 1);
    }
}

TEST(GoogleAuthListenerTest, PageFollowsTheLanguageAndCountsItsLengthInBytes) {
    struct Case {
        QString language;
        QByteArray heading;
    };
    const std::vector<Case> cases{
        {QStringLiteral("ru"), QStringLiteral("Вы успешно авторизовались в Vove ZAZ!").toUtf8()},
        {QStringLiteral("en"), "You have successfully logged in to Vove ZAZ!"},
        {QStringLiteral("de"), "You have successfully logged in to Vove ZAZ!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        GoogleAuthListener listener(kState, [&c] { return c.language; });
        ASSERT_TRUE(listener.listen(0));
        const RawReply reply = get(listener.port(), "/callback?code=x&state=" + kState.toUtf8());
        ASSERT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.contains(c.heading));
        EXPECT_TRUE(reply.body.contains("<html lang=\"ru\">"));
        // The length counts bytes: Cyrillic letters take two each in UTF-8.
        EXPECT_EQ(reply.contentLength, reply.body.size());
        if (c.language == u"ru") {
            EXPECT_GT(reply.contentLength, QString::fromUtf8(reply.body).size());
        }
    }
}

TEST(GoogleAuthListenerTest, CloseFreesThePortAndDropsWaitingConnections) {
    GoogleAuthListener listener(kState, {});
    ASSERT_TRUE(listener.listen(0));
    const quint16 port = listener.port();

    QTcpSocket idle;  // a browser's spare connection that never sends a request
    idle.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(idle.waitForConnected(3000));
    testsupport::runUntilIdle();

    GoogleAuthListener second(kState, {});
    EXPECT_FALSE(second.listen(port));
    listener.close();
    EXPECT_TRUE(
        testsupport::pumpUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(second.listen(port));
}

// Any local program can open connections and send nothing (about a thousand used up the file
// descriptors and the redirect timed out): only a few wait at once, the oldest giving way, and
// each gets a few seconds for its request.
TEST(GoogleAuthListenerTest, IdleConnectionsAreCappedAndTimedOutAndTheRedirectStillGetsIn) {
    ScopedManualClock time;
    GoogleAuthListener listener(kState, {});
    ASSERT_TRUE(listener.listen(0));

    const int cap = GoogleAuthListener::kMaxWaitingConnections;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    const auto connected = [&idle] {
        int count = 0;
        for (const auto& socket : idle) count += socket->state() == QAbstractSocket::ConnectedState;
        return count;
    };
    for (int i = 0; i < 10 * cap; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QStringLiteral("127.0.0.1"), listener.port());
        // The listener accepts on this loop: let it run while the connection is made (a blocking
        // wait would leave the listen queue full after a few dozen).
        QTcpSocket* socket = idle.back().get();
        ASSERT_TRUE(testsupport::pumpUntil(
            [socket] { return socket->state() == QAbstractSocket::ConnectedState; }));
        if (i % 3 == 0) idle.back()->write("GET /callback?co");  // a request that never ends
    }
    EXPECT_TRUE(testsupport::pumpUntil([&] { return connected() == cap; })) << connected();
    EXPECT_EQ(listener.waitingConnections(), cap);
    // The newest stay; the oldest were let go.
    for (int i = 0; i < 9 * cap; ++i)
        EXPECT_NE(idle[size_t(i)]->state(), QAbstractSocket::ConnectedState) << i;

    const RawReply reply = get(listener.port(), "/callback?code=abc&state=" + kState.toUtf8());
    EXPECT_EQ(reply.status, 200);
    testsupport::runUntilIdle();
    ASSERT_TRUE(listener.result().has_value());
    EXPECT_EQ(listener.result()->outcome, Outcome::code);

    // The redirect took the oldest one's place. Just before the time limit the others still
    // wait; at it they are gone.
    time.clock.advance(GoogleAuthListener::kRequestTimeLimit - std::chrono::milliseconds(1));
    testsupport::runUntilIdle();
    EXPECT_EQ(connected(), cap - 1);
    time.clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return connected() == 0; })) << connected();
    EXPECT_EQ(listener.waitingConnections(), 0);
    EXPECT_TRUE(listener.isListening());
}

}  // namespace

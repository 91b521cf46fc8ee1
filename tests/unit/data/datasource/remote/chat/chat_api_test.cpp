/*
 * Runs the chat client against a backend inside the test process, over loopback HTTP and a
 * WebSocket. The address, frame and file name helpers are static and tested without the fixture.
 * The fixture tests make a contact and then a conversation with open(), and connect() subscribes
 * the socket with that contact's token. Checks then look at both ends: the requests and frames the
 * service recorded, and the models, stream signals and log lines the client produced. Those
 * records accumulate within a test, so the expected counts depend on the order of the steps.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include "chat_fixture.h"
#include "core/utils/errors.h"
#include "data/models/dio_error_model.h"
#include "manual_clock.h"

using namespace chattest;
using namespace std::chrono_literals;
using devbackend::Reply;

namespace {

// What a test needs to address one conversation: contactId holds the reply's source_id and goes
// into request paths, pubsubToken is what the socket subscribes with, and chatId names the
// conversation under that contact.
struct Ids {
    QString contactId;
    QString pubsubToken;
    QString chatId;
};

class ChatApiTest : public ChatFixture {
protected:
    // A contact and a conversation in the ordinary inbox, made through the client.
    Ids open(const QString& identifier = QStringLiteral("device1")) {
        const auto contact = testsupport::awaitTask(api->createContact(kBaseInbox, identifier));
        EXPECT_TRUE(contact);
        Ids ids{
            contact->value("source_id").toString(), contact->value("pubsub_token").toString(), {}};
        // The conversation is made under the contact just returned, so the contact has to come
        // first. These two calls are also the first two entries of backend.requests() in a test
        // that starts with open().
        const auto created = testsupport::awaitTask(api->createChat(ids.contactId, kBaseInbox));
        EXPECT_TRUE(created);
        ids.chatId = created->id;
        return ids;
    }

    // The path as the backend records it: the leading "/chat" comes from chatLink(), the rest is
    // added by the client.
    QString conversationsPath(const Ids& ids) const {
        return "/chat/public/api/v1/inboxes/" + kBaseInbox + "/contacts/" + ids.contactId +
               "/conversations";
    }

    // Returns once the service counts one subscription for the token, so that messages posted
    // afterwards have a listener. A failed ASSERT here leaves this helper, while the calling test
    // carries on.
    void connect(const Ids& ids) {
        testsupport::awaitTask(api->connectSocket(ids.pubsubToken));
        ASSERT_TRUE(api->isSocketOpen()) << lines("error").join("\n").toStdString();
        // The awaited call ends with an open socket, but the subscribe frame still has to travel
        // to the service, hence the pumping.
        ASSERT_TRUE(pumpUntil([&] { return chat->subscriptionCount(ids.pubsubToken) == 1; }));
    }
};

TEST(ChatApiAddresses, SocketAddressSwapsTheWebSchemeAndEndsWithCable) {
    // The second row has "https" in its path as well: the leading scheme becomes "wss" and the
    // later occurrence must stay as it is.
    const struct {
        const char* base;
        const char* socket;
    } cases[] = {
        {"https://chat.example", "wss://chat.example/cable"},
        {"https://chat.example/https", "wss://chat.example/https/cable"},
        {"http://127.0.0.1:18080/chat", "ws://127.0.0.1:18080/chat/cable"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatApi::socketAddress(c.base), c.socket) << c.base;
    EXPECT_EQ(ChatApi::contactsAddress("https://chat.example", "inbox1"),
              "https://chat.example/public/api/v1/inboxes/inbox1/contacts");
}

TEST(ChatApiAddresses, SubscribeFrameCarriesTheChannelAsAJsonText) {
    EXPECT_EQ(
        ChatApi::subscribeFrame("tok123"),
        R"({"command":"subscribe","identifier":"{\"channel\":\"RoomChannel\",\"pubsub_token\":\"tok123\",\"account_id\":2}"})");
    // A token with characters JSON must escape still round-trips.
    const QString odd = QStringLiteral("a\"b\\c");
    // The frame is decoded twice: once as the outer object, then again from the text held in
    // "identifier". Comparing with the original token shows that both layers of escaping undo each
    // other.
    const QJsonObject frame =
        QJsonDocument::fromJson(ChatApi::subscribeFrame(odd).toUtf8()).object();
    // An object in this place would make toString() below return an empty string, so the type is
    // checked first.
    ASSERT_TRUE(frame.value("identifier").isString());
    const QJsonObject identifier =
        QJsonDocument::fromJson(frame.value("identifier").toString().toUtf8()).object();
    EXPECT_EQ(identifier.value("pubsub_token").toString(), odd);
    EXPECT_EQ(identifier.value("account_id"), QJsonValue(2));
}

TEST(ChatApiFileNames, ReceivedNamesBecomeSafeBaseNames) {
    // The rows cover a cut after the last slash or backslash, dropped reserved and control
    // characters, trimmed trailing dots and spaces, and "attachment" when nothing usable is left.
    // Device names get an underscore when the whole part before the dot matches: "nul.txt" becomes
    // "_nul.txt", but "console.txt" stays although it begins with "con".
    const struct {
        const char* received;
        const char* safe;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"..\\..\\Windows\\evil.exe", "evil.exe"},
        {"../../etc/passwd", "passwd"},
        {"..", "attachment"},
        {".", "attachment"},
        {"", "attachment"},
        {"C:evil.txt", "Cevil.txt"},
        {"name.txt. . ", "name.txt"},
        {"a<b>c|d?e*f\"g.txt", "abcdefg.txt"},
        {"tab\there\x01.txt", "tabhere.txt"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"console.txt", "console.txt"},
        {"отчёт 1.png", "отчёт 1.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatApi::safeFileName(QString::fromUtf8(c.received)), QString::fromUtf8(c.safe))
            << c.received;
    // 300 letters and ".log" make 304 characters. The limit of 200 includes the extension, which
    // leaves room for 196 characters of the stem.
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".log");
    const QString cut = ChatApi::safeFileName(longName);
    EXPECT_EQ(cut.size(), 200);
    EXPECT_TRUE(cut.endsWith(".log"));
}

TEST_F(ChatApiTest, RequestsReachTheChatServiceAsSpecified) {
    const Ids ids = open("device1");
    EXPECT_FALSE(ids.contactId.isEmpty());
    EXPECT_FALSE(ids.pubsubToken.isEmpty());

    testsupport::awaitTask(api->sendMessage(ids.chatId, ids.contactId, kBaseInbox, "hello"));
    const auto chatNow =
        testsupport::awaitTask(api->getChat(ids.chatId, ids.contactId, kBaseInbox));
    ASSERT_TRUE(chatNow);
    EXPECT_EQ(chatNow->id, ids.chatId);
    ASSERT_EQ(chatNow->messages.size(), 1);
    EXPECT_EQ(chatNow->messages[0].text, "hello");
    EXPECT_TRUE(chatNow->messages[0].isUserMessage);

    // An empty identifier sends no body at all.
    testsupport::awaitTask(api->createContact(kBaseInbox, ""));

    // open() accounts for requests 0 and 1, sendMessage for 2, getChat for 3 and createContact
    // with the empty identifier for 4. A further client call added above would shift these
    // indexes.
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 5);
    const QString contacts = "/chat/public/api/v1/inboxes/" + kBaseInbox + "/contacts";
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, contacts);
    // The identifier is sent twice, as the name of the contact too.
    EXPECT_EQ(requests[0].jsonBody(),
              (QJsonObject{{"identifier", "device1"}, {"name", "device1"}}));
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, conversationsPath(ids));
    EXPECT_TRUE(requests[1].body.isEmpty());
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].path, conversationsPath(ids) + "/" + ids.chatId + "/messages");
    // At this level the text goes out unchanged; the service information seen in the repository's
    // tests is appended by the repository, not by ChatApi.
    EXPECT_EQ(requests[2].jsonBody(), (QJsonObject{{"content", "hello"}}));
    EXPECT_EQ(requests[3].method, "GET");
    EXPECT_EQ(requests[3].path, conversationsPath(ids) + "/" + ids.chatId);
    EXPECT_EQ(requests[4].path, contacts);
    EXPECT_TRUE(requests[4].body.isEmpty());
    // With no body there must be no Content-Type header either.
    EXPECT_TRUE(requests[4].header("Content-Type").isEmpty());
}

TEST_F(ChatApiTest, SendFilePostsTheFileAsAnAttachmentPart) {
    const Ids ids = open();
    QTemporaryDir dir;
    // The name on disk differs from the name in the attachment model, so the checks below can tell
    // which of the two the client sends.
    const QString path = dir.filePath("local-name.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FILE-BYTES");
    // Closing flushes the bytes to disk before the client opens the same path.
    file.close();

    testsupport::awaitTask(api->sendFile(
        ids.chatId, ids.contactId, ChatAttachmentModel{"speedtest_result.txt", path}, kBaseInbox));
    const devbackend::Request request = backend.requests().last();
    // The boundary is generated for the request, so the comparison stops right before its value.
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(request.body.contains(R"(name="attachments[]"; filename="speedtest_result.txt")"));
    EXPECT_TRUE(request.body.contains("FILE-BYTES"));

    // The client keeps the conversation id as text, while the service looks it up as a number.
    const QJsonArray messages = chat->messages(ids.chatId.toLongLong());
    ASSERT_EQ(messages.size(), 1);
    const QString dataUrl = messages[0]["attachments"][0]["data_url"].toString();
    EXPECT_TRUE(dataUrl.endsWith("/speedtest_result.txt")) << dataUrl.toStdString();
}

TEST_F(ChatApiTest, StatusesAndFailuresMapAsTheCallerExpects) {
    const Ids ids = open();
    const QString chatPath = conversationsPath(ids) + "/" + ids.chatId;

    // Another 2xx: the bare text "Unexpected error".
    backend.setReply("POST", chatPath + "/messages", Reply::json(QJsonObject{}, 201));
    // Two handlers tell the kinds of failure apart: a DioErrorModel here would mean that the 201
    // was taken for a transport failure. ADD_FAILURE does not throw, so it cannot end up in the
    // handlers itself.
    try {
        testsupport::awaitTask(api->sendMessage(ids.chatId, ids.contactId, kBaseInbox, "x"));
        ADD_FAILURE() << "no failure";
    } catch (const DioErrorModel&) {
        ADD_FAILURE() << "a 201 is no transport failure";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unexpected error");
    }

    // An unknown conversation: the service's 404 reaches the caller as DioErrorModel.
    try {
        testsupport::awaitTask(api->getChat("999999", ids.contactId, kBaseInbox));
        ADD_FAILURE() << "no failure";
    } catch (const DioErrorModel& e) {
        EXPECT_EQ(e.status, 404);
        EXPECT_EQ(e.detail, "Not Found");
    }
    // This is the first getChat of the test, so exactly one debug line with that prefix may exist.
    // A later getChat placed above this check would change the count.
    EXPECT_TRUE(lines("debug").filter(QRegularExpression("^chat_api getChat ")).size() == 1)
        << lines("debug").join("\n").toStdString();

    // A reply of another shape and an unreadable file are not network failures.
    backend.setReply("GET", chatPath, Reply::json(QJsonArray{1, 2}));
    // Valid JSON with a 200 status still fails when the top level is an array instead of an
    // object, and it does so with TypeError rather than DioErrorModel.
    EXPECT_THROW(testsupport::awaitTask(api->getChat(ids.chatId, ids.contactId, kBaseInbox)),
                 TypeError);
    // Taken right before the upload, so that the comparison after it covers that single call.
    const int before = backend.requests().size();
    try {
        testsupport::awaitTask(
            api->sendFile(ids.chatId, ids.contactId,
                          ChatAttachmentModel{"gone.txt", "/nonexistent/gone.txt"}, kBaseInbox));
        ADD_FAILURE() << "no failure";
    } catch (const DioErrorModel&) {
        ADD_FAILURE() << "an unreadable file is no network failure";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString(e.what()).contains("gone.txt"));
    }
    // An unchanged count means the file is opened before anything goes out on the network.
    EXPECT_EQ(backend.requests().size(), before);

    // No reply at all.
    useChatLink("http://127.0.0.1:1/chat");
    // The link was changed under an api that already exists, so the client has to read the address
    // at the time of the call and not keep the one from its construction.
    try {
        testsupport::awaitTask(api->createContact(kBaseInbox, "device1"));
        ADD_FAILURE() << "no failure";
    } catch (const DioErrorModel& e) {
        // Without an HTTP response there is no status code to pass on; callers see 0 together with
        // a fixed text.
        EXPECT_EQ(e.status, 0);
        EXPECT_EQ(e.detail, "Network error");
    }
}

TEST_F(ChatApiTest, ReceivedAttachmentNamesAreSanitised) {
    const Ids ids = open();
    // "%5C" is an encoded backslash, so the last URL segment decodes to "..\..\startup\evil.bat".
    // Decoding has to come before the cut at the last separator, which then leaves "evil.bat".
    chat->postOperatorMessage(ids.chatId.toLongLong(), "see file",
                              "https://files.example/x/..%5C..%5Cstartup%5Cevil.bat");
    const auto loaded = testsupport::awaitTask(api->getChat(ids.chatId, ids.contactId, kBaseInbox));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->messages.size(), 1);
    ASSERT_TRUE(loaded->messages[0].attachment);
    EXPECT_EQ(loaded->messages[0].attachment->fileName, "evil.bat");
    // Just the display name is rewritten; the URL keeps its encoded form, since a changed one
    // would point elsewhere.
    EXPECT_EQ(loaded->messages[0].attachment->dataUrl,
              "https://files.example/x/..%5C..%5Cstartup%5Cevil.bat");

    // The same rule is checked on the second way in: messages read from the socket instead of
    // fetched with getChat.
    connect(ids);
    QSignalSpy received(&api->messagesStream(), &ChatMessageStream::messagesReceived);
    chat->postOperatorMessage(ids.chatId.toLongLong(), "", "https://files.example/x/..");
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 1; }));
    // The first index picks the emission, the second its first argument, the list of messages.
    // value(0) gives a default message for an empty list, and the attachment check after it would
    // then fail.
    const auto message = received[0][0].value<QList<ChatMessageModel>>().value(0);
    ASSERT_TRUE(message.attachment);
    EXPECT_EQ(message.attachment->fileName, "attachment");
}

TEST_F(ChatApiTest, SocketSubscribesAndPublishesOnlyTheSupportSidesMessages) {
    const Ids ids = open();
    connect(ids);
    EXPECT_EQ(chat->receivedFrames(), QStringList{ChatApi::subscribeFrame(ids.pubsubToken)});
    EXPECT_TRUE(lines("debug").contains("chat_api connectSocket Socket is opened"));

    // A second connect while the socket is open does nothing.
    testsupport::awaitTask(api->connectSocket(ids.pubsubToken));
    // Gives a second socket, had one been started, time to reach the service before they are
    // counted.
    settle();
    EXPECT_EQ(chat->openSockets(), 1);

    QSignalSpy received(&api->messagesStream(), &ChatMessageStream::messagesReceived);
    // The user's own message comes back over the socket with type 0 and is dropped.
    testsupport::awaitTask(api->sendMessage(ids.chatId, ids.contactId, kBaseInbox, "from me"));
    // This ping and the two frames after it go out before the operator's message on the same
    // socket. Frames arrive in order, so once that message is seen these have been handled as
    // well.
    chat->sendPing();
    chat->broadcastFrame(R"({"type":"confirm_subscription","identifier":"x"})");
    // Carries message_type 1 like an operator's message but under another event name, so the type
    // alone must not be enough to publish it.
    chat->broadcastFrame(
        R"({"message":{"event":"conversation.updated","data":{"message_type":1}}})");
    chat->postOperatorMessage(ids.chatId.toLongLong(), "from support");
    // Waiting for at least one and then settling leaves time for an unwanted extra emission, which
    // the exact count below would catch.
    ASSERT_TRUE(pumpUntil([&] { return received.size() >= 1; }));
    settle();
    ASSERT_EQ(received.size(), 1);
    const auto message = received[0][0].value<QList<ChatMessageModel>>().value(0);
    EXPECT_EQ(message.text, "from support");
    EXPECT_FALSE(message.isUserMessage);
    EXPECT_EQ(message.name, "Support");
    // Pings and other frames pass silently.
    EXPECT_TRUE(lines("error").isEmpty()) << lines("error").join("\n").toStdString();

    // Broken frames are logged and dropped; the socket stays.
    chat->broadcastFrame("{not json");
    // Here "data" is a number where an object is expected; the next frame has an object of the
    // right type but none of the other message fields.
    chat->broadcastFrame(R"({"message":{"event":"message.created","data":5}})");
    chat->broadcastFrame(R"({"message":{"event":"message.created","data":{"message_type":1}}})");
    // The error log was empty just before, so three lines mean one for each broken frame.
    ASSERT_TRUE(pumpUntil([&] { return lines("error").size() == 3; }));
    for (const QString& line : lines("error"))
        EXPECT_TRUE(line.startsWith("chat_api Socket _onMessage error ")) << line.toStdString();
    settle();
    EXPECT_EQ(received.size(), 1);
    EXPECT_TRUE(api->isSocketOpen());
}

TEST_F(ChatApiTest, DeliveryToListenersIsQueuedAndABurstGoesOutAsOneBoundedCall) {
    const Ids ids = open();
    connect(ids);
    // Both lists grow by one entry per emission, so passedOver[i] belongs to bursts[i].
    QList<QList<ChatMessageModel>> bursts;
    QList<qsizetype> passedOver;
    // A lambda connected without a context object runs directly inside the emit. Any delay seen
    // below therefore comes from the stream and not from this connection.
    QObject::connect(&api->messagesStream(), &ChatMessageStream::messagesReceived,
                     [&](const QList<ChatMessageModel>& messages, qsizetype older) {
                         bursts << messages;
                         passedOver << older;
                     });
    // Added from the frame handler, delivered only when the loop runs again.
    api->messagesStream().add(ChatMessageModel{});
    // add() has returned and nothing was delivered yet; the emission waits for the event loop,
    // which settle() runs.
    EXPECT_TRUE(bursts.isEmpty());
    settle();
    ASSERT_EQ(bursts.size(), 1);
    EXPECT_EQ(bursts[0].size(), 1);
    EXPECT_EQ(passedOver[0], 0);

    // A flood read in one go: one call with its newest messages, in order, and the count of
    // the older ones.
    bursts.clear();
    // Both lists are emptied together so that index 0 refers to the flood in each of them.
    passedOver.clear();
    constexpr int kFlood = 30'000;
    for (int i = 0; i < kFlood; ++i) {
        ChatMessageModel message;
        // The running number as text lets the checks see which messages were kept and in what
        // order.
        message.text = QString::number(i);
        api->messagesStream().add(message);
    }
    settle();
    ASSERT_EQ(bursts.size(), 1);
    ASSERT_EQ(bursts[0].size(), ChatMessageStream::kMaxBurst);
    EXPECT_EQ(passedOver[0], kFlood - ChatMessageStream::kMaxBurst);
    // With numbering from 0, the first kept text equals the count of messages passed over, and the
    // last is 29999. If the limit were 1000, the burst would run from 29000 to 29999.
    EXPECT_EQ(bursts[0].first().text, QString::number(kFlood - ChatMessageStream::kMaxBurst));
    EXPECT_EQ(bursts[0].last().text, QString::number(kFlood - 1));
}

TEST_F(ChatApiTest, DroppedSocketReconnectsAfterTwoSecondsOfVirtualTime) {
    // Installed before the socket is opened, so that the reconnect delay is measured on this
    // clock.
    ScopedManualClock time;
    const Ids ids = open();
    connect(ids);

    chat->dropSockets();
    // Both conditions matter: time advanced before the reconnect is scheduled would not count
    // towards its delay.
    ASSERT_TRUE(pumpUntil([&] { return !api->isSocketOpen() && api->isReconnectPending(); }));
    // One millisecond short of the two seconds: nothing may be opened yet. The single millisecond
    // added below completes the delay.
    time.clock.advance(1999ms);
    settle();
    EXPECT_EQ(chat->openSockets(), 0);
    EXPECT_FALSE(api->isSocketOpen());

    time.clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return chat->subscriptionCount(ids.pubsubToken) == 1; }));
    // One subscribe frame from the first connection and one from the reconnect, which reuses the
    // token without being given it again.
    EXPECT_EQ(chat->receivedFrames().size(), 2);
    EXPECT_EQ(chat->receivedFrames().last(), ChatApi::subscribeFrame(ids.pubsubToken));

    // Messages flow on the new socket.
    QSignalSpy received(&api->messagesStream(), &ChatMessageStream::messagesReceived);
    chat->postOperatorMessage(ids.chatId.toLongLong(), "after the drop");
    EXPECT_TRUE(pumpUntil([&] { return received.size() == 1; }));
}

TEST_F(ChatApiTest, NoReconnectAfterClose) {
    ScopedManualClock time;
    const Ids ids = open();

    // Closed while open.
    connect(ids);
    testsupport::awaitTask(api->closeSocket());
    EXPECT_TRUE(lines("debug").contains("chat_api closeSocket Socket is closed"));
    ASSERT_TRUE(pumpUntil([&] { return chat->openSockets() == 0; }));
    // Five times the reconnect delay, so a reconnect left over from the closed socket would have
    // fired by now.
    time.clock.advance(10s);
    settle();
    EXPECT_EQ(chat->openSockets(), 0);
    EXPECT_FALSE(api->isReconnectPending());

    // Closed while a reconnect was pending.
    connect(ids);
    chat->dropSockets();
    ASSERT_TRUE(pumpUntil([&] { return api->isReconnectPending(); }));
    testsupport::awaitTask(api->closeSocket());
    // Closing has to cancel the waiting reconnect at once, not merely ignore it when the time
    // comes.
    EXPECT_FALSE(api->isReconnectPending());
    time.clock.advance(10s);
    settle();
    EXPECT_EQ(chat->openSockets(), 0);
    // One frame for each of the two connect() calls so far; a reconnect that slipped through would
    // have added a third.
    EXPECT_EQ(chat->receivedFrames().size(), 2);

    // connectSocket opens again afterwards.
    connect(ids);
}

TEST_F(ChatApiTest, FailedConnectionIsLoggedAndRetriedUntilClosed) {
    ScopedManualClock time;
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free port. The probe releases it at the end of the
        // block, which leaves an address where a connection is refused.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    useChatLink(QStringLiteral("http://127.0.0.1:%1/chat").arg(closedPort));

    testsupport::awaitTask(api->connectSocket("tok-failing"));  // never throws
    // The failure is reported through the log and a scheduled retry; the awaited call itself ends
    // normally.
    EXPECT_EQ(lines("error"), QStringList{"chat_api connectSocket error Socket connection error"});
    EXPECT_FALSE(api->isSocketOpen());
    EXPECT_TRUE(api->isReconnectPending());

    time.clock.advance(2s);
    // The retry fails against the same port and logs a second line. The wait after it shows that a
    // failed retry schedules the next one too.
    ASSERT_TRUE(pumpUntil([&] { return lines("error").size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return api->isReconnectPending(); }));

    // The service is back: the next attempt succeeds.
    useChatLink(chatLink());
    const Ids ids = open();
    // Ends the retries made with the failing token before the new contact's token is used.
    testsupport::awaitTask(api->closeSocket());
    testsupport::awaitTask(api->connectSocket(ids.pubsubToken));
    EXPECT_TRUE(pumpUntil([&] { return chat->subscriptionCount(ids.pubsubToken) == 1; }));
    // Still the two lines from the closed port, so the successful attempt logged no error.
    EXPECT_EQ(lines("error").size(), 2);
}

TEST_F(ChatApiTest, DisposeEndsTheStreamForGood) {
    const Ids ids = open();
    connect(ids);
    QSignalSpy ended(&api->messagesStream(), &ChatMessageStream::closed);
    QSignalSpy received(&api->messagesStream(), &ChatMessageStream::messagesReceived);
    // TearDown() disposes the api once more, so dispose() has to accept a second call.
    testsupport::awaitTask(api->dispose());
    ASSERT_TRUE(pumpUntil([&] { return ended.size() == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return chat->openSockets() == 0; }));

    // A later connect still opens a socket, but nothing is published any more.
    connect(ids);
    // The service has a subscribed socket again and sends the message, so an empty spy shows that
    // the stream itself stays ended.
    chat->postOperatorMessage(ids.chatId.toLongLong(), "too late");
    settle();
    EXPECT_EQ(received.size(), 0);
}

TEST_F(ChatApiTest, IdentifiersAndTokensNeverReachTheLog) {
    // A distinctive identifier, so that finding it in the log could not be a coincidence.
    const Ids ids = open("device-identifier-1");
    testsupport::awaitTask(api->sendMessage(ids.chatId, ids.contactId, kBaseInbox, "hello"));
    testsupport::awaitTask(api->getChat(ids.chatId, ids.contactId, kBaseInbox));
    connect(ids);
    // A failure whose plain-text reply echoes the identifiers.
    backend.setReply(
        "GET", conversationsPath(ids) + "/" + ids.chatId,
        Reply::text(("no room " + ids.pubsubToken + " for " + ids.contactId).toUtf8(), 500));
    // The 500 reply is plain text and not JSON, so masking by member name could not hide the
    // identifiers it repeats.
    EXPECT_THROW(testsupport::awaitTask(api->getChat(ids.chatId, ids.contactId, kBaseInbox)),
                 DioErrorModel);

    const QString log = wholeLog();
    // An empty log would let the checks below pass without proving anything.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains(ids.contactId)) << log.toStdString();
    EXPECT_FALSE(log.contains(ids.pubsubToken)) << log.toStdString();
    EXPECT_FALSE(log.contains("device-identifier-1")) << log.toStdString();
}

TEST(ChatBackend, AddingTheChatServiceTwiceChangesNothing) {
    devbackend::DevBackend backend;
    backend.setLogEnabled(false);
    devbackend::addChatRoutes(backend);
    devbackend::ChatService* first = devbackend::chatService(backend);
    devbackend::addChatRoutes(backend);
    // The same pointer shows that the existing service was kept, along with any contacts and
    // conversations it holds; the child count then rules out a second one beside it.
    EXPECT_EQ(devbackend::chatService(backend), first);
    EXPECT_EQ(backend.findChildren<devbackend::ChatService*>().size(), 1);
}

}  // namespace

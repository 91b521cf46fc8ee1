/*
 * Tests how the chat repository picks an inbox from the stored subscription, makes and remembers a
 * contact and conversation for it, and sends or loads messages through ChatApi. Results are
 * checked in three places: the requests the backend recorded, the messages the chat service holds
 * and the identifiers kept in ChatStorage. Where calls must overlap, the contact route is stalled,
 * the calls are started, and the route is released once one request is waiting. Canned replies
 * stand in for the service's answers where a test needs a failure or a recognisable conversation.
 */
#include "data/repositories/chat_repository.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "chat_fixture.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/models/dio_error_model.h"
#include "in_memory_secure_store.h"
#include "temp_app_dir.h"

using namespace chattest;
using devbackend::Reply;
using testsupport::awaitTask;

namespace {

// The names in braces are placeholders for one path segment. The same patterns go to the backend
// for stalls and canned replies, and to requests() below for counting.
const QString kContacts = QStringLiteral("/chat/public/api/v1/inboxes/{inbox}/contacts");
const QString kConversations = kContacts + QStringLiteral("/{contact}/conversations");
const QString kConversation = kConversations + QStringLiteral("/{conversation}");
// The whole value keys the stored subscription. The part before the underscore, "devhash0123", is
// the short id that is sent to the chat service and shown in the diagnostics.
const QString kDeviceId = QStringLiteral("devhash0123_keyedhash4567");

class ChatRepositoryTest : public ChatRepositoryFixture {
protected:
    ChatRepositoryTest() : ChatRepositoryFixture(kDeviceId) {}

    // The stored subscription of the current user: none, or one with this status and plan.
    void storeSubscription(const QString& status, const QString& planCode) {
        // The expiry lies after the server time in each stored row, so the tests vary the status
        // and the plan and nothing else.
        QJsonObject json{{"id", 7},
                         {"status", status},
                         {"exp_date", 1900000000},
                         {"server_time", 1700000000},
                         {"email", "a@b.example"},
                         {"verified", true},
                         {"recurring", false},
                         {"accepted_tos", true},
                         {"applied_promocode", false}};
        // An empty plan code leaves the "plan" member out altogether instead of storing a plan
        // with an empty code.
        if (!planCode.isEmpty())
            json["plan"] = QJsonObject{{"id", 3},
                                       {"name", QJsonObject{{"en", "Plan"}}},
                                       {"callback", planCode},
                                       {"period", 30},
                                       {"price", 100}};
        awaitTask(database.saveSubscriptionInfo(kDeviceId, SubscriptionInfoModel::fromJson(json)));
    }

    // Reads the storage directly, past the repository; an empty optional means that nothing is
    // kept for the inbox.
    std::optional<ChatInboxParams> stored(const QString& inbox = kBaseInbox) {
        return awaitTask(chatStorage.getInboxParams(inbox));
    }

    QList<devbackend::Request> requests(const QString& method, const QString& pattern) const {
        // The chat paths carry generated ids: compare with "{…}" segments as wildcards.
        QString expr = QRegularExpression::escape(pattern);
        // Escaping has turned "{inbox}" into "\{inbox\}", which is the form matched here. "[^/]+"
        // stands for exactly one segment and the pattern is anchored below, so counting kContacts
        // does not pick up the conversation requests beneath it.
        expr.replace(QRegularExpression(R"(\\\{[a-z]+\\\})"), "[^/]+");
        const QRegularExpression re("^" + expr + "$");
        QList<devbackend::Request> result;
        for (const auto& r : backend.requests())
            if (r.method == method && re.match(r.path).hasMatch()) result << r;
        return result;
    }

    // The service's view of the base inbox conversation, found through the stored chat id. It is
    // empty as well when no identifiers are stored, so a size check also shows that the
    // conversation was kept.
    QJsonArray conversationMessages() {
        const auto params = stored();
        return params ? chat->messages(params->chatId.toLongLong()) : QJsonArray{};
    }

    // The file is closed and flushed when the QFile goes out of scope, so the returned path can be
    // read at once.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A creation reply that already carries one message from the support side. It lets a test see
    // that loadMessages returns the messages of this reply.
    static Reply conversationWithGreeting(qint64 id) {
        return Reply::json(QJsonObject{
            {"id", id},
            {"messages",
             QJsonArray{QJsonObject{
                 {"content", "Welcome"}, {"message_type", 1}, {"created_at", 1700000000}}}},
        });
    }
};

TEST_F(ChatRepositoryTest, InboxFollowsTheStoredSubscription) {
    EXPECT_EQ(awaitTask(repository->currentInboxId()), kBaseInbox) << "no stored subscription";
    // Active leads to the subscribers' inbox, even without a plan, unless the plan is "demo3days".
    // Any other status in the table leads to the base inbox, whatever the plan.
    const struct {
        const char* status;
        const char* plan;
        QString inbox;
    } cases[] = {
        {"active", "demo3days", kBaseInbox},
        {"active", "premium365days", kSubscribersInbox},
        {"active", "legend30days", kSubscribersInbox},
        {"active", "", kSubscribersInbox},
        {"expired", "premium365days", kBaseInbox},
        {"cancelled", "", kBaseInbox},
    };
    for (const auto& c : cases) {
        // The same repository serves all rows, so the inbox has to be worked out from the current
        // row on each call and not remembered from the one before.
        storeSubscription(c.status, c.plan);
        EXPECT_EQ(awaitTask(repository->currentInboxId()), c.inbox) << c.status << " " << c.plan;
    }

    // The subscription of the signed-in account counts, not the device's.
    prefs.setString(DeviceInfoStorage::kAccountId, "account_without_row");
    EXPECT_EQ(awaitTask(repository->currentInboxId()), kBaseInbox);
}

TEST_F(ChatRepositoryTest, ConcurrentCallersShareOneContactAndConversation) {
    backend.setReply("POST", kConversations, conversationWithGreeting(77));
    // Holding back the contact reply keeps the first run unfinished while the other two callers
    // start, which makes the overlap certain.
    backend.setStall(kContacts);
    auto first = start(repository->loadMessages());
    auto second = start(repository->loadMessages());
    auto socket = start(repository->connectSocket());
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));
    // One stalled request could just mean that the others have not got that far; settling gives
    // them the chance to send their own before the count.
    settle();
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
    backend.setStall(kContacts, false);
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done && socket->done; }));

    ASSERT_FALSE(first->error);
    ASSERT_FALSE(second->error);
    ASSERT_FALSE(socket->error);
    // Counted again after the release, since a caller that had waited could still have started a
    // run of its own.
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
    EXPECT_EQ(requests("POST", kConversations).size(), 1);
    ASSERT_EQ(first->value->size(), 1);
    EXPECT_EQ(first->value->first().text, "Welcome");
    // The caller that joined gets the messages of the creation reply too, not just the
    // identifiers.
    EXPECT_EQ(*second->value, *first->value) << wholeLog().toStdString();

    // The identifiers are kept for the inbox, and the socket joined the contact's room.
    const auto params = stored();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->chatId, "77");
    // The stored names differ from the service's: contactId is the contact's source id and
    // socketId is its pubsub token.
    EXPECT_EQ(params->contactId, chat->contacts().first().sourceId);
    EXPECT_EQ(params->socketId, chat->contacts().first().pubsubToken);
    EXPECT_TRUE(pumpUntil([&] { return chat->subscriptionCount(params->socketId) == 1; }));

    // The contact carries the short user id.
    EXPECT_EQ(requests("POST", kContacts).first().jsonBody().value("identifier"), "devhash0123");
}

TEST_F(ChatRepositoryTest, ACallerJoiningARunForStoredParamsGetsThemToo) {
    // A send (stored identifiers allowed) starts the run; a load that wants new ones joins it
    // and still gets an answer.
    backend.setStall(kContacts);
    // The order matters: the send must come first so that it starts the run and the load is the
    // one that joins it.
    auto send = start(repository->sendMessage({.message = QStringLiteral("first")}));
    auto load = start(repository->loadMessages());
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));
    backend.setStall(kContacts, false);
    ASSERT_TRUE(pumpUntil([&] { return send->done && load->done; }));
    ASSERT_FALSE(send->error);
    ASSERT_FALSE(load->error);
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
    // The message from the send landed in the shared conversation, which is the one that was
    // stored.
    EXPECT_EQ(conversationMessages().size(), 1);
}

TEST_F(ChatRepositoryTest, AFailedCreationFailsEveryJoinedCallerAndIsNotCached) {
    backend.setReply("POST", kContacts, Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    backend.setStall(kContacts);
    auto first = start(repository->loadMessages());
    auto second = start(repository->connectSocket());
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));
    backend.setStall(kContacts, false);
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    // Each joined caller must get the failure with its status and detail intact, not a general
    // error for having waited on someone else.
    for (const auto& error : {first->error, second->error}) {
        ASSERT_TRUE(error);
        try {
            // Rethrowing is the way to look inside a stored exception_ptr; another type than
            // DioErrorModel would escape and fail the test.
            std::rethrow_exception(error);
        } catch (const DioErrorModel& e) {
            EXPECT_EQ(e.status, 500);
            EXPECT_EQ(e.detail, "boom");
        }
    }
    EXPECT_EQ(requests("POST", kContacts).size(), 1);

    // The next caller starts afresh.
    EXPECT_THROW(awaitTask(repository->loadMessages()), DioErrorModel);
    // The count goes on from the shared attempt: one request for the two joined callers and one
    // for this call make two.
    EXPECT_EQ(requests("POST", kContacts).size(), 2);
    EXPECT_FALSE(stored());
}

TEST_F(ChatRepositoryTest, IncompleteRepliesFailWithTheirOwnTexts) {
    // Each reply fails at a step of the creation: contact id, socket token, then conversation. An
    // empty body and an object without ids give the same text, since both leave the contact id
    // empty.
    const struct {
        const char* name;
        Reply contact;
        std::optional<Reply> conversation;
        const char* failure;
    } cases[] = {
        {"no body",
         Reply::text("", 200, "application/json"),
         {},
         "_getInboxParams empty contactId"},
        {"no ids", Reply::json(QJsonObject{}), {}, "_getInboxParams empty contactId"},
        {"no token",
         Reply::json(QJsonObject{{"source_id", "c-1"}}),
         {},
         "_getInboxParams empty chatSocketId"},
        {"no conversation", Reply::json(QJsonObject{{"source_id", "c-1"}, {"pubsub_token", "t-1"}}),
         Reply::text("", 200, "application/json"), "_getInboxParams empty chatResponse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the canned replies of the previous row, so that a row without a conversation reply
        // does not inherit one.
        backend.reset();
        backend.setReply("POST", kContacts, c.contact);
        if (c.conversation) backend.setReply("POST", kConversations, *c.conversation);
        try {
            awaitTask(repository->loadMessages());
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.failure);
        }
        // Identifiers kept from a failed row would also spoil the next one, which would then find
        // them and skip the creation under test.
        EXPECT_FALSE(stored());
    }
}

TEST_F(ChatRepositoryTest, AForgottenConversationIsRecreatedOnce) {
    // The values are in the order chat, contact, socket. The service has never issued them, so
    // fetching this conversation gives a 404.
    awaitTask(chatStorage.addNewInboxParams(kBaseInbox, {"424242", "gone-contact", "gone-token"}));
    backend.setReply("POST", kConversations, conversationWithGreeting(88));

    const QList<ChatMessageModel> messages = awaitTask(repository->loadMessages());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, "Welcome");
    // One fetch finds the conversation gone, then one contact and one conversation are made. The
    // messages come from the creation reply, so there is no second fetch.
    EXPECT_EQ(requests("GET", kConversation).size(), 1);
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
    EXPECT_EQ(requests("POST", kConversations).size(), 1);
    EXPECT_TRUE(lines("debug").contains("chat_repository loadMessages error: chat with inboxId " +
                                        kBaseInbox + " not found - reset current inbox params"));
    const auto params = stored();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->chatId, "88");
    // The contact is replaced along with the conversation; the old one is not reused for the new
    // chat.
    EXPECT_NE(params->contactId, "gone-contact");
}

TEST_F(ChatRepositoryTest, A404OnARetryGivesAnEmptyListAndAWarning) {
    const ChatInboxParams gone{"424242", "gone-contact", "gone-token"};
    awaitTask(chatStorage.addNewInboxParams(kBaseInbox, gone));
    // isRetry marks a call that must not recreate the conversation, which keeps a lasting 404 from
    // leading to creation after creation.
    const QList<ChatMessageModel> messages = awaitTask(repository->loadMessages({.isRetry = true}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(lines("warning"),
              QStringList{"chat_repository loadMessages (isRetry == true): chat with inboxId " +
                          kBaseInbox + " not found"});
    EXPECT_TRUE(requests("POST", kContacts).isEmpty());
    // The stored identifiers stay, unlike on a first attempt, where a 404 resets them.
    EXPECT_EQ(stored(), gone);
}

TEST_F(ChatRepositoryTest, OtherFetchFailuresGiveAnEmptyListAndKeepTheConversation) {
    awaitTask(repository->loadMessages());
    const auto params = stored();
    ASSERT_TRUE(params);
    backend.setReply("GET", kConversation, Reply::json(QJsonObject{{"detail", "down"}}, 503));
    // A 503 says nothing about whether the conversation still exists, so it must not be treated
    // like the 404 that causes a new one to be made.
    EXPECT_TRUE(awaitTask(repository->loadMessages()).isEmpty());
    EXPECT_EQ(lines("error"), QStringList{"chat_repository loadMessages error: down"});
    EXPECT_EQ(stored(), params);
    // Still the one contact from the first load, so the failed fetch did not start a creation.
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
}

TEST_F(ChatRepositoryTest, LoadingWithoutCreatingSendsNothing) {
    // Nothing is stored yet and creation is turned off, so there is no conversation to ask for and
    // the result is empty without any traffic.
    EXPECT_TRUE(awaitTask(repository->loadMessages({.shouldCreateNewChat = false})).isEmpty());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ChatRepositoryTest, StoredConversationIsFetched) {
    awaitTask(repository->loadMessages());
    const auto params = stored();
    // The service made this conversation without messages, so the answer is the single one
    // expected from the second load.
    chat->postOperatorMessage(params->chatId.toLongLong(), "answer");
    const QList<ChatMessageModel> messages = awaitTask(repository->loadMessages());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, "answer");
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
}

TEST_F(ChatRepositoryTest, MessagesCarryTheServiceInformationAndFilesGoAsAttachments) {
    awaitTask(repository->loadMessages());
    const QString userInfo = awaitTask(diagnostics.userInfo());
    // This text is compared in full further down, so the one the repository builds for each
    // message has to match it exactly. The line also shows that the short id is used and not the
    // whole device id.
    ASSERT_TRUE(userInfo.contains("\nMAC: devhash0123\n"));

    awaitTask(repository->sendMessage({.message = QStringLiteral("Help me")}));
    // With a file beside a message, only the message goes.
    const QString path = writeFile("shot.png", "PNG");
    awaitTask(repository->sendMessage(
        {.file = ChatAttachmentModel{"shot.png", path}, .message = QStringLiteral("and this")}));
    // Neither: nothing.
    awaitTask(repository->sendMessage({}));
    // A file on its own is sent as an attachment and gets no service information of its own.
    awaitTask(repository->sendMessage({.file = ChatAttachmentModel{"shot.png", path}}));

    const QJsonArray messages = conversationMessages();
    // Four sends but three messages: two texts and one attachment, since the call without content
    // sends nothing.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.at(0)["content"].toString(), "Help me\n\n-----SERVICE INFO-----" + userInfo);
    EXPECT_EQ(messages.at(1)["content"].toString(),
              "and this\n\n-----SERVICE INFO-----" + userInfo);
    EXPECT_TRUE(messages.at(2)["attachments"][0]["data_url"].toString().endsWith("/shot.png"));
    // The support chat shows the text without the service tail.
    EXPECT_EQ(awaitTask(repository->loadMessages()).first().text, "Help me");
}

TEST_F(ChatRepositoryTest, AnotherInboxGetsItsOwnContactOnceAndRemakesItWhenLost) {
    awaitTask(repository->loadMessages());
    const auto support = stored();
    ASSERT_TRUE(support);
    const QString blogInbox = QStringLiteral("inbox-blog-0003");
    const auto contactsIn = [&](const QString& inbox) {
        QList<devbackend::ChatService::Contact> found;
        for (const auto& contact : chat->contacts())
            if (contact.inboxId == inbox) found << contact;
        return found;
    };
    // The texts of a conversation with the service information cut off at its marker. They are
    // compared with the bare message below, so the marker has to take in the line breaks before
    // the dashes.
    const auto sentTo = [&](const std::optional<ChatInboxParams>& params) {
        QStringList texts;
        if (!params) return texts;
        for (const QJsonValue& message : chat->messages(params->chatId.toLongLong()))
            texts << message["content"].toString().section(ChatRepository::kServiceInfoMarker, 0,
                                                           0);
        return texts;
    };

    // Two sends at once share one contact and conversation of that inbox.
    backend.setStall(kContacts);
    // Both calls start before the contact reply is released, so they have to share one run for
    // this inbox as well.
    auto first = start(repository->sendMessage({.inboxId = blogInbox, .message = "link one"}));
    auto second = start(repository->sendMessage({.inboxId = blogInbox, .message = "link two"}));
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));
    backend.setStall(kContacts, false);
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    ASSERT_FALSE(first->error);
    ASSERT_FALSE(second->error);
    ASSERT_EQ(contactsIn(blogInbox).size(), 1);
    EXPECT_EQ(contactsIn(blogInbox).first().identifier, "devhash0123");
    const auto blog = stored(blogInbox);
    ASSERT_TRUE(blog);
    EXPECT_EQ(blog->contactId, contactsIn(blogInbox).first().sourceId);
    // The two sends overlapped, so their order is not fixed: the checks use the size and one of
    // the texts, not positions.
    EXPECT_EQ(sentTo(blog).size(), 2);
    EXPECT_TRUE(sentTo(blog).contains("link one"));
    // The support conversation is neither used nor touched.
    EXPECT_EQ(stored(), support);
    EXPECT_TRUE(sentTo(support).isEmpty());

    // A later send reuses the stored identifiers.
    awaitTask(repository->sendMessage({.inboxId = blogInbox, .message = "link three"}));
    EXPECT_EQ(contactsIn(blogInbox).size(), 1);
    EXPECT_EQ(sentTo(blog).last(), "link three");

    // The service lost them (it restarted): made anew once, and the message still goes.
    chat->reset();
    // The service has forgotten its contacts while the repository still holds the old identifiers.
    // Clearing the record makes the counts below cover the next send alone.
    backend.clearRequests();
    awaitTask(repository->sendMessage({.inboxId = blogInbox, .message = "link four"}));
    const auto remade = stored(blogInbox);
    ASSERT_TRUE(remade);
    EXPECT_NE(remade, blog);
    // The remade conversation holds the message once: the refused attempt left nothing behind and
    // the repeat was not doubled.
    EXPECT_EQ(sentTo(remade), QStringList{"link four"});
    EXPECT_EQ(requests("POST", kContacts).size(), 1);

    // A conversation refused again right after being made: the failure reaches the caller,
    // with no third attempt.
    backend.setReply("POST", kConversation + "/messages",
                     Reply::json(QJsonObject{{"detail", "Not Found"}}, 404));
    backend.clearRequests();
    EXPECT_THROW(awaitTask(repository->sendMessage({.inboxId = blogInbox, .message = "five"})),
                 DioErrorModel);
    // One attempt with the stored conversation and one with the conversation made after its 404;
    // the second 404 goes to the caller.
    EXPECT_EQ(requests("POST", kConversation + "/messages").size(), 2);
    EXPECT_EQ(requests("POST", kContacts).size(), 1);
}

TEST_F(ChatRepositoryTest, SendLogsSendsTheMessageTheFileAndTheDiagnostics) {
    awaitTask(repository->loadMessages());
    const QString result = writeFile("speedtest_result.txt", "12 Mbit/s");
    // The result tells whether the diagnostics file itself was sent, not whether the report as a
    // whole arrived.
    EXPECT_TRUE(awaitTask(repository->sendLogs(
        QStringLiteral("It is slow"), ChatAttachmentModel{"speedtest_result.txt", result})))
        << "the diagnostics went along";

    const QJsonArray messages = conversationMessages();
    // The order is fixed: the message, then the given file, then the log export.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(
        messages.at(0)["content"].toString().startsWith("It is slow\n\n-----SERVICE INFO-----"));
    EXPECT_TRUE(
        messages.at(1)["attachments"][0]["data_url"].toString().endsWith("/speedtest_result.txt"));
    const QString logUrl = messages.at(2)["attachments"][0]["data_url"].toString();
    EXPECT_TRUE(logUrl.endsWith("/app_logs.txt")) << logUrl.toStdString();
    // What arrived is the export itself.
    const HttpResponse log = awaitTask(client.get(QUrl(logUrl)));
    EXPECT_TRUE(QString::fromUtf8(log.body).startsWith(awaitTask(diagnostics.userInfo())));
}

TEST_F(ChatRepositoryTest, SendLogsWithoutDiagnosticsStillSendsTheReportAndSaysSo) {
    awaitTask(repository->loadMessages());
    // A folder where the export should go: the file cannot be written.
    ASSERT_TRUE(QDir(appDir.path()).mkdir("app_logs.txt"));
    const QString result = writeFile("config_check_result.txt", "best: 2");

    // The result is false although the message and the file do arrive, so a caller must not read
    // it as a failure of the whole report.
    EXPECT_FALSE(awaitTask(repository->sendLogs(
        QStringLiteral("Nothing works"), ChatAttachmentModel{"config_check_result.txt", result})))
        << "the note went in place of the diagnostics";
    QJsonArray messages = conversationMessages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(
        messages.at(0)["content"].toString().startsWith("Nothing works\n\n-----SERVICE INFO-----"));
    EXPECT_TRUE(messages.at(1)["attachments"][0]["data_url"].toString().endsWith(
        "/config_check_result.txt"));
    // The note takes the third place, where the log export would have been, and is a text message
    // instead of an attachment.
    EXPECT_TRUE(messages.at(2)["content"].toString().startsWith(ChatRepository::kMissingLogNote));
    // Checked before the next call, which fails to write the export again and would log a second
    // line.
    EXPECT_TRUE(
        lines("error").filter(QRegularExpression("^logger_service getLogFile error: ")).size() ==
        1);

    // Without a message or file, the note alone.
    awaitTask(repository->sendLogs(std::nullopt));
    messages = conversationMessages();
    // The three from before and one note: without a message or a file, neither adds an empty
    // entry.
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages.at(3)["content"].toString().startsWith(ChatRepository::kMissingLogNote));
}

TEST_F(ChatRepositoryTest, ChatIdentifiersNeverReachTheLog) {
    // Distinctive values, so that a match in the log can only come from these identifiers.
    const ChatInboxParams secret{"chat-77777", "contact-secret-1", "socket-secret-1"};
    awaitTask(chatStorage.addNewInboxParams(kBaseInbox, secret));
    // A service that echoes identifiers in plain text: no member name gives them away.
    backend.setReply("GET", kConversation,
                     Reply::text("conversation chat-77777 of contact-secret-1 is gone", 500));
    awaitTask(repository->loadMessages());
    // Makes sure that the failed fetch was logged at all; otherwise the search below would say
    // nothing about replies that repeat identifiers.
    ASSERT_EQ(lines("error").size(), 1);
    awaitTask(repository->connectSocket());
    backend.reset();
    // With nothing stored, the next load makes a new contact and conversation, which brings
    // identifiers issued by the service into the check as well.
    awaitTask(chatStorage.removeInboxParams(kBaseInbox));
    awaitTask(repository->loadMessages());
    const auto created = stored();
    ASSERT_TRUE(created);
    awaitTask(repository->sendMessage({.message = QStringLiteral("hi")}));

    const QString log = wholeLog();
    // Covers the stored values, the ones just issued and the short device id, which is sent as the
    // contact's identifier.
    for (const QString& value :
         {secret.chatId, secret.contactId, secret.socketId, created->contactId, created->socketId,
          QStringLiteral("devhash0123")})
        EXPECT_FALSE(log.contains(value)) << value.toStdString() << "\n" << log.toStdString();
}

TEST_F(ChatRepositoryTest, LegacyIdentifiersMoveToTheCurrentInbox) {
    // Makes the subscribers' inbox the current one, so the check below can tell it from a move to
    // the base inbox.
    storeSubscription("active", "premium365days");
    prefs.setString(ChatStorage::kLegacyContactId, "legacy-contact");
    prefs.setString(ChatStorage::kLegacyChatId, "legacy-chat");
    prefs.setString(ChatStorage::kLegacySocketId, "legacy-socket");
    awaitTask(repository->migrateToInboxParams());
    // The fields are in the order chat, contact, socket, which is not the order in which the old
    // keys were written above.
    EXPECT_EQ(stored(kSubscribersInbox),
              (ChatInboxParams{"legacy-chat", "legacy-contact", "legacy-socket"}));

    awaitTask(repository->saveOperatorMessagesCount(4));
    EXPECT_EQ(awaitTask(repository->getOperatorMessagesCount()), 4);
}

}  // namespace

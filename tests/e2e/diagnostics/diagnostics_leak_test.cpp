// Secrets planted in every backend and chat reply of a connect and a chat exchange, run through
// the whole app logic, must not show up in the log history or in the diagnostics export.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "app_harness.h"
#include "chat_routes.h"
#include "pump_until.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "planted_credentials.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

using devbackend::Reply;
using testsupport::awaitTask;
using testsupport::planted;

namespace {

// The compiled settings with the chat service on the local backend.
void useLocalChat(const QString& chatLink) {
    // Starts from the full compiled settings so that the other keys stay in the text handed back;
    // insert() overwrites just the chat link.
    QJsonObject settings = QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
    settings.insert(QStringLiteral("CHAT_LINK"), chatLink);
    ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

// Blocks until the reply is in. The test ignores the response: what counts is the trace the
// exchange leaves in the logs.
HttpResponse sendThroughTheSharedClient(HttpRequest request) {
    return awaitTask(sl.get<HttpClient>().fetch(std::move(request)));
}

// Works in three stages: plant known values in replies and requests, drive the app through them,
// then search the log history and the export for each value. The secrets list grows along the way,
// because the chat identifiers are known only once the chat has run. A new planted value must also
// be added to that list, or nothing looks for it.
TEST(DiagnosticsLeakTest, ConnectAndChatLeaveNoCredentialTokenOrChatIdInTheHistoryOrExport) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    // Needs the harness first, as its backend supplies the address, and comes before this test
    // first asks for the chat repository.
    useLocalChat(app.backend.baseUrl() + QStringLiteral("/chat"));
    QStringList secrets = testsupport::plantedCredentialValues();

    // Every credential member of every outbound kind, in the server's configuration and in the
    // all-configurations list, with a token in a reply header.
    Reply config = Reply::json(testsupport::configWithEveryCredential());
    config.headers = {{"X-Auth-Token", planted("x-auth-token").toUtf8()}};
    app.backend.setReply("GET", "/credentials/{user}/{location}", config);
    app.backend.setReply("GET", "/xray-subscription/{user}",
                         Reply::json(QJsonArray{testsupport::configWithEveryCredential()}));
    secrets << planted("x-auth-token");

    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    const QList<ServerModel> servers = awaitTask(sl.get<ServerRepository>().getServers());
    ServerModel chosen;
    // If no server qualifies, chosen keeps its empty name and the assertion below ends the test.
    for (const ServerModel& server : servers)
        if (server.isAvailable && !server.isWhiteList()) {
            chosen = server;
            break;
        }
    ASSERT_FALSE(chosen.name.isEmpty());
    awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(chosen));
    // The result is dropped; the call is here to bring the all-configurations reply through the
    // app.
    awaitTask(sl.get<ServerRepository>().getAllConfigs());

    VpnCubit& vpn = sl.get<VpnCubit>();
    awaitTask(vpn.connect());
    // A hard assertion, since a run that never connected would have little to leak and could pass
    // for the wrong reason.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }))
        << vpn.state().errorMessage.value_or("").toStdString();
    awaitTask(vpn.disconnect());
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));

    // Token kinds of the sign-in exchanges, through the app's shared client.
    const QString base = app.backend.baseUrl();
    app.backend.setReply("POST", "/oauth2/token",
                         Reply::json(QJsonObject{{"access_token", planted("access-token")},
                                                 {"id_token", planted("google-id-token")},
                                                 {"refresh_token", planted("refresh-token")},
                                                 {"token_type", "Bearer"}}));
    app.backend.setReply("POST", "/v1/accounts:signInWithIdp",
                         Reply::json(QJsonObject{{"idToken", planted("firebase-id-token")},
                                                 {"refreshToken", planted("firebase-refresh")},
                                                 {"email", "demo@vovezaz.test"}}));
    // The code and the client secret travel in a request, the others in replies; the Google id
    // token goes both ways.
    secrets << planted("access-token") << planted("google-id-token") << planted("refresh-token")
            << planted("firebase-id-token") << planted("firebase-refresh") << planted("oauth-code")
            << planted("client-secret");
    HttpRequest token;
    token.method = "POST";
    token.url = QUrl(base + QStringLiteral("/oauth2/token"));
    token.body = HttpBody::fromForm({{"code", planted("oauth-code")},
                                     {"client_secret", planted("client-secret")},
                                     {"grant_type", "authorization_code"}});
    sendThroughTheSharedClient(token);
    HttpRequest firebase;
    firebase.method = "POST";
    firebase.url = QUrl(base + QStringLiteral("/v1/accounts:signInWithIdp?key=AIzaFAKE"));
    // Here the token sits inside form-encoded text that is itself a JSON string, so hiding values
    // by JSON member name alone would not catch it.
    firebase.body = HttpBody::fromJson(QJsonObject{
        {"postBody",
         QStringLiteral("id_token=%1&providerId=google.com").arg(planted("google-id-token"))},
        {"returnSecureToken", true}});
    sendThroughTheSharedClient(firebase);

    // A chat exchange: contact, conversation, a message each way, over REST and the socket.
    ChatRepository& chat = sl.get<ChatRepository>();
    awaitTask(chat.sendMessage({.message = QStringLiteral("hello support")}));
    const QList<ChatMessageModel> before = awaitTask(chat.loadMessages());
    ASSERT_FALSE(before.isEmpty());
    awaitTask(chat.connectSocket());
    devbackend::ChatService* service = devbackend::chatService(app.backend);
    ASSERT_NE(service, nullptr);
    const std::optional<QString> stored =
        app.secrets.values.contains(ChatStorage::kInboxesParams)
            ? std::optional(app.secrets.values.value(ChatStorage::kInboxesParams))
            : std::nullopt;
    ASSERT_TRUE(stored);
    const QJsonObject inboxes = QJsonDocument::fromJson(stored->toUtf8()).object();
    ASSERT_FALSE(inboxes.isEmpty());
    const QJsonObject params = inboxes.begin().value().toObject();
    const QString contactId = params.value("contact_id").toString();
    const QString socketId = params.value("socket_id").toString();
    // The id is stored as text. toLongLong() gives 0 for missing or malformed text, which the
    // check for a positive id below rejects.
    const qint64 conversationId = params.value("chat_id").toString().toLongLong();
    // An empty identifier must stop the test here: every string contains the empty string, so the
    // search at the end would report a leak that is none.
    ASSERT_FALSE(contactId.isEmpty());
    ASSERT_FALSE(socketId.isEmpty());
    ASSERT_GT(conversationId, 0);
    // The key of the inbox entry counts as a secret too. The conversation id is left out and gets
    // its own pattern at the end.
    secrets << contactId << socketId << inboxes.begin().key();
    // The operator's message must wait for the subscription, or there would be no subscriber on
    // the socket to receive it.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->subscriptionCount(socketId) > 0; }));
    service->postOperatorMessage(conversationId, QStringLiteral("operator answer"), QString());
    testsupport::runUntilIdle();  // the frame reaches the app's socket
    // Loads again so that the operator's answer also passes through a REST reply.
    awaitTask(chat.loadMessages());
    awaitTask(chat.closeSocket());

    const QString exported = awaitTask(sl.get<Logger>().getFullLog());
    QString history;
    // The line breaks keep the end of one entry and the start of the next from forming a false
    // match.
    for (const LogEntry& entry : sl.get<AppLogger>().history())
        history += entry.message + QLatin1Char('\n') + entry.stackTrace + QLatin1Char('\n');
    // The exchanges were logged at all.
    ASSERT_TRUE(history.contains(QStringLiteral("/credentials/")));
    ASSERT_TRUE(history.contains(QStringLiteral("/conversations/")));
    // The member name must be present, so that the pattern below has a place where the id could
    // stand.
    ASSERT_TRUE(history.contains(QStringLiteral("conversation_id")));
    for (const QString& secret : secrets) {
        EXPECT_FALSE(history.contains(secret)) << "history: " << secret.toStdString();
        EXPECT_FALSE(exported.contains(secret)) << "export: " << secret.toStdString();
    }
    // Conversation ids are short numbers: look for them where they stand.
    const QRegularExpression conversationIds(
        QStringLiteral("conversations/%1\\b|\"conversation_id\": %1\\b|\"chat_id\": \"%1\"")
            .arg(conversationId));
    // For conversation 42 the pattern finds conversations/42, "conversation_id": 42 and "chat_id":
    // "42". The word boundary keeps it from matching 421. The member forms expect exactly one
    // space after the colon.
    EXPECT_FALSE(conversationIds.match(history).hasMatch())
        << conversationIds.match(history).captured(0).toStdString();
    EXPECT_FALSE(conversationIds.match(exported).hasMatch());
}

}  // namespace

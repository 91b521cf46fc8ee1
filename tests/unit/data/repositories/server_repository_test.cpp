/*
 * Runs ServerRepository against a test backend and checks the chain from a user's subscription to
 * the list of servers, its cached copy and the server configurations. A test puts a subscription
 * under a user id, awaits getServers and compares the answer with getCachedServers, the log and
 * the requests the backend recorded. The repository and the tests share the same storages, so a
 * test can prepare or inspect state behind the repository's back. Steps depend on their order: a
 * first successful load fills the cache that a later failure or change of account is measured
 * against.
 */
#include "data/repositories/server_repository.h"

#include <QTemporaryDir>

#include "data/models/dio_error_model.h"
#include "repository_fixture.h"

using namespace repotest;
using testsupport::awaitTask;

namespace {

// A repository whose conversion of one named server fails, as a broken entry would.
class BrokenEntryServerRepository : public ServerRepository {
public:
    using ServerRepository::ServerRepository;
    // Null until a test sets it, so no named server fails by default. The comparison is by exact
    // name; an entry with an empty name would match the null string, because Qt compares the two
    // as equal.
    QString brokenName;

protected:
    // As a coroutine it does not throw straight at its caller: the exception is stored in the task
    // and rethrown where the task is awaited. Other servers go through the real conversion, so
    // availability and icons are still worked out by the code under test.
    QCoro::Task<ServerModel> convertServer(ServerModel server,
                                           std::optional<PlanCallbackType> accountType) override {
        if (server.name == brokenName) throw AppException(QStringLiteral("broken entry"));
        co_return co_await ServerRepository::convertServer(server, accountType);
    }
};

// Serves subscriptions from the map that the tests fill, and uses the failing variant of the
// repository throughout; it behaves like the plain one until brokenName is set.
class ServerRepositoryTest : public RepositoryFixture {
protected:
    // The members are built before this body runs, so the icon loader already holds the directory
    // while the flag is still missing. That works because the file is read only later, when a
    // server needs its icon.
    ServerRepositoryTest() {
        // One flag among the bundled assets: "de".
        QDir(flags.path()).mkpath(QStringLiteral("."));
        // The file name is the country code that the tests pass as the third argument of
        // serverJson; "fr", "nl" and the other codes have no file here.
        QFile flag(flags.filePath(QStringLiteral("de.svg")));
        EXPECT_TRUE(flag.open(QIODevice::WriteOnly));
        flag.write(flagSvg);
        // Closing flushes the buffered bytes; a reader could otherwise find the file empty while
        // this object is still open.
        flag.close();
        // While nobody is signed in, requests use the device id as the user, so subscriptions
        // stored under "device-one" are the guest's.
        setDeviceId(QStringLiteral("device-one"));
        serveSubscriptions();
    }

    // Must stay above iconLoader, whose initializer calls flags.path(). The directory and its
    // content are removed when this member is destroyed.
    QTemporaryDir flags;
    const QByteArray flagSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    IconLoaderService iconLoader{logger, flags.path() + QLatin1Char('/')};
    // Receives the loader and the fixture's storages, so it comes after iconLoader and is
    // destroyed before it.
    BrokenEntryServerRepository repository{
        logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
        iconLoader, subscriptionApi, configDb,   speedtestStorage};
};

TEST_F(ServerRepositoryTest, AvailabilityFollowsThePlansAndIgnoresTheBackendsFlag) {
    // The backend marks every server unavailable; only the plan kinds decide.
    const QJsonArray servers{
        serverJson("Demo", QStringLiteral("demo"), "de"),
        serverJson("Simple", QStringLiteral("simple"), "fr"),
        serverJson("Premium", QStringLiteral("premium"), "nl"),
        serverJson("Legend", QStringLiteral("legend"), "us"),
        serverJson("Untyped", std::nullopt, "pl"),
    };
    struct Case {
        std::optional<QString> plan;
        QList<bool> available;  // Demo, Simple, Premium, Legend, Untyped
    };
    // The plans form a ladder. Without a plan, or with a demo or simple one, Demo, Simple and
    // Untyped are open; a premium plan adds Premium, and a legend plan adds Legend as well. For
    // "premium365days" that gives true, true, true, false, true: only Legend stays closed.
    const Case cases[] = {
        {std::nullopt, {true, true, false, false, true}},
        {QStringLiteral("demo3days"), {true, true, false, false, true}},
        {QStringLiteral("simple30days"), {true, true, false, false, true}},
        {QStringLiteral("premium365days"), {true, true, true, false, true}},
        {QStringLiteral("legend365days"), {true, true, true, true, true}},
    };
    // One repository serves all the cases and the entry under "device-one" is replaced on each
    // pass, so the cache check below also proves that the list of the previous plan was
    // overwritten.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan.value_or(QStringLiteral("no plan")).toStdString());
        subscriptions.insert("device-one", subscriptionJson(1, c.plan, servers));

        const QList<ServerModel> result = awaitTask(repository.getServers());

        // Unavailable servers stay in the list, in the backend's order. The assertion is fatal
        // because result[0] and result[1] are read below, and the extra parentheses keep the
        // commas in the braces from splitting the macro's arguments.
        ASSERT_EQ(names(result), (QStringList{"Demo", "Simple", "Premium", "Legend", "Untyped"}));
        QList<bool> available;
        for (const ServerModel& server : result) available << server.isAvailable;
        EXPECT_EQ(available, c.available);
        // The flag comes from the bundled assets; a missing flag gives an empty icon.
        EXPECT_EQ(result[0].icon, QString::fromLatin1(flagSvg.toBase64()));
        EXPECT_EQ(result[1].icon, QString());
        // What was answered is what is cached for the user.
        const QList<ServerModel> cached = awaitTask(repository.getCachedServers());
        // Equal names mean equal lengths, which the loop below relies on when it indexes both
        // lists with i.
        ASSERT_EQ(names(cached), names(result));
        for (qsizetype i = 0; i < cached.size(); ++i)
            EXPECT_EQ(cached[i].isAvailable, result[i].isAvailable) << i;
    }
}

// "Broken" stands between two good entries, so the test covers servers converted before the
// failure as well as after it.
TEST_F(ServerRepositoryTest, ABrokenServerIsSkippedAndTheRestIsKeptAndCached) {
    subscriptions.insert("device-one",
                         subscriptionJson(1, QStringLiteral("premium365days"),
                                          {serverJson("Old", QStringLiteral("simple"), "it")}));
    // Puts "Old" in the cache first. Its absence at the end shows that a new answer replaces the
    // stored list and is not merged into it, even when one entry was skipped.
    awaitTask(repository.getServers());

    repository.brokenName = QStringLiteral("Broken");
    subscriptions.insert("device-one", subscriptionJson(1, QStringLiteral("premium365days"),
                                                        {
                                                            serverJson("First", "simple", "de"),
                                                            serverJson("Broken", "simple", "fr"),
                                                            serverJson("Last", "premium", "nl"),
                                                        }));
    const QList<ServerModel> result = awaitTask(repository.getServers());

    EXPECT_EQ(names(result), (QStringList{"First", "Last"}));
    EXPECT_EQ(names(awaitTask(repository.getCachedServers())), (QStringList{"First", "Last"}));
    // A skipped server raises nothing to the caller, so the log entry with its name and the
    // exception text is the only trace of it.
    EXPECT_TRUE(
        logged("server_repository getServers error: server \"Broken\" skipped: "
               "Exception: broken entry"))
        << logLines().join('\n').toStdString();
}

TEST_F(ServerRepositoryTest, AFailedRequestIsLoggedRaisedAndLeavesTheCache) {
    subscriptions.insert("device-one",
                         subscriptionJson(1, std::nullopt, {serverJson("Kept", "simple", "de")}));
    // Fills the cache while the backend still answers; without this load there would be nothing to
    // show as kept.
    awaitTask(repository.getServers());
    // Replaces the answer of the whole route, whatever the id, so the next getServers gets status
    // 500.
    backend.setReply("GET", "/subscription/{id}",
                     Reply::json(QJsonObject{{"detail", "Server error"}}, 500));

    EXPECT_THROW(awaitTask(repository.getServers()), DioErrorModel);

    EXPECT_TRUE(logged("server_repository getServers error: "));
    EXPECT_EQ(names(awaitTask(repository.getCachedServers())), QStringList{"Kept"});
}

// The cached list is looked up by the current user: the account id after signIn, the device id
// after signOut.
TEST_F(ServerRepositoryTest, EachAccountHasItsOwnServerList) {
    subscriptions.insert("device-one",
                         subscriptionJson(1, std::nullopt, {serverJson("Guest", "simple", "de")}));
    subscriptions.insert("account-two",
                         subscriptionJson(2, QStringLiteral("legend365days"),
                                          {serverJson("Member A", "legend", "fr"),
                                           serverJson("Member B", "premium", "nl")}));

    EXPECT_EQ(names(awaitTask(repository.getServers())), QStringList{"Guest"});
    signIn(QStringLiteral("account-two"));
    // The guest's list is already stored at this point, yet the new account gets an empty list
    // until its own first load.
    EXPECT_EQ(names(awaitTask(repository.getCachedServers())), QStringList{});
    EXPECT_EQ(names(awaitTask(repository.getServers())), (QStringList{"Member A", "Member B"}));
    EXPECT_EQ(names(awaitTask(repository.getCachedServers())),
              (QStringList{"Member A", "Member B"}));

    // Signing out brings back the guest's stored list without a new request; the count of one
    // below would be two otherwise.
    signOut();
    EXPECT_EQ(names(awaitTask(repository.getCachedServers())), QStringList{"Guest"});
    // Each request asked for its own user.
    EXPECT_EQ(backend.requests("GET", "/subscription/device-one").size(), 1);
    EXPECT_EQ(backend.requests("GET", "/subscription/account-two").size(), 1);
    // The ids never reach the log.
    for (const QString& line : logLines()) {
        EXPECT_FALSE(line.contains("device-one")) << line.toStdString();
        EXPECT_FALSE(line.contains("account-two")) << line.toStdString();
    }
}

// The best speed test result narrows the configuration request, but a white list request carries
// the format alone.
TEST_F(ServerRepositoryTest, ServerConfigCarriesTheBestTestConfigExceptForWhiteList) {
    backend.addRoute("GET", "/credentials/{user}/{location}", [](const Request& request) {
        return Reply::text(("config of " + request.params.value("location")).toUtf8());
    });
    ConfigModel best;
    best.testName = "reality-1";
    best.lbLocation = "fra";
    best.protocol = "vless";
    best.sni = "example.org";
    best.port = 443;
    // Written through the storage object that the repository was given, so getServerConfig finds
    // it. testName is set too but does not appear in the expected query.
    awaitTask(speedtestStorage.saveBestConfig(best));

    struct Case {
        bool isWhiteList;
        QString query;
    };
    const Case cases[] = {
        {false, "format=singbox-json-v3&lb_location=fra&protocol=vless&sni=example.org&port=443"},
        {true, "format=singbox-json-v3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isWhiteList);
        // Forgets the request of the previous case, so that the size check counts this one alone.
        backend.clearRequests();
        EXPECT_EQ(awaitTask(repository.getServerConfig("de", c.isWhiteList)), "config of de");
        const QList<Request> sent = backend.requests("GET", "/credentials/device-one/de");
        ASSERT_EQ(sent.size(), 1);
        // Compared as text, so the order of the parameters is fixed as well as their values.
        EXPECT_EQ(sent[0].query.toString(), c.query);
    }
}

TEST_F(ServerRepositoryTest, CachedConfigIsTheFallbackWhenTheRequestFails) {
    const QJsonObject germany{
        {"outbounds", QJsonArray{QJsonObject{{"tag", "Germany"}, {"type", "vless"}}}},
        {"log", QJsonObject{{"level", "warn"}}}};
    // Lacks "outbounds", so it cannot be given a name; its place in the middle shows what happens
    // to the elements on both sides of it.
    const QJsonObject noOutbounds{{"log", QJsonObject{}}};
    const QJsonObject france{{"outbounds", QJsonArray{QJsonObject{{"tag", "France"}}}}};
    // The first element is saved under the tag of its outbound, "Germany". The second stops the
    // loop with a logged error, so "France" is never reached.
    backend.setReply("GET", "/xray-subscription/{user}",
                     Reply::json(QJsonArray{germany, noOutbounds, france}));
    backend.setReply("GET", "/credentials/{user}/{location}",
                     Reply::json(QJsonObject{{"detail", "down"}}, 503));

    awaitTask(repository.getAllConfigs());  // never fails
    EXPECT_EQ(backend.requests("GET", "/xray-subscription/device-one").size(), 1);
    EXPECT_TRUE(logged("server_repository getXraySubscription error: "));

    EXPECT_THROW(awaitTask(repository.getServerConfig("de", false)), DioErrorModel);
    // Cached configurations are found by server name, while the request above used the location
    // "de".
    const QString cached = awaitTask(repository.getCachedServerConfig("Germany"));
    // Parsed before comparing, because the stored text may differ from the source in spacing or
    // key order.
    EXPECT_EQ(QJsonDocument::fromJson(cached.toUtf8()).object(), germany);

    // The elements after the broken one were not saved; nothing usable gives "".
    EXPECT_EQ(awaitTask(repository.getCachedServerConfig("France")), QString());
    EXPECT_TRUE(logged("server_repository getCachedServerConfig error: cached config is null"));
    // A row with empty text is a different case from a missing row: both are answered with an
    // empty string, but the log tells them apart.
    awaitTask(configDb.saveServerConfig("Empty", ""));
    EXPECT_EQ(awaitTask(repository.getCachedServerConfig("Empty")), QString());
    EXPECT_TRUE(logged("server_repository getCachedServerConfig error: cached config is empty"));
}

TEST_F(ServerRepositoryTest, AllConfigsRequestFailureIsLoggedAndKeepsTheCache) {
    // Stored directly, so the test knows the exact text that must survive the failed download.
    awaitTask(configDb.saveServerConfig("Germany", "{\"kept\":true}"));
    backend.setReply("GET", "/xray-subscription/{user}",
                     Reply::json(QJsonObject{{"detail", "down"}}, 500));

    awaitTask(repository.getAllConfigs());

    EXPECT_TRUE(logged("server_repository getXraySubscription error: "));
    EXPECT_EQ(awaitTask(repository.getCachedServerConfig("Germany")), "{\"kept\":true}");
}

// The local backend's own account: every server it lists has a configuration in the cache
// under its name once the configurations were downloaded.
class DefaultBackendServerTest : public RepositoryFixture {
protected:
    // Built without a directory, unlike the fixture above, and no subscriptions are served by the
    // test, so the backend answers from its own data.
    IconLoaderService iconLoader{logger};
    ServerRepository repository{
        logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
        iconLoader, subscriptionApi, configDb,   speedtestStorage};
};

TEST_F(DefaultBackendServerTest, EveryListedServerHasACachedConfiguration) {
    setDeviceId(QStringLiteral("device-one"));
    const QList<ServerModel> servers = awaitTask(repository.getServers());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(servers.isEmpty());

    awaitTask(repository.getAllConfigs());

    // getAllConfigs does not raise its failures, so the log has to be checked to know that the
    // download went through.
    EXPECT_FALSE(logged("server_repository getXraySubscription error: "));
    for (const ServerModel& server : servers)
        EXPECT_FALSE(awaitTask(repository.getCachedServerConfig(server.name)).isEmpty())
            << server.name.toStdString();
}

// Covers two stored choices: the last selected server, which may be absent, and the quick connect
// switch, which is on until something else is saved.
TEST_F(ServerRepositoryTest, SelectedServerAndQuickConnect) {
    const ServerModel server = ServerModel::fromJson(serverJson("Chosen", "simple", "de"));
    EXPECT_EQ(awaitTask(repository.getLastSelectedServer()), std::nullopt);

    awaitTask(repository.saveLastSelectedServer(server));
    // Answered from memory, again and again.
    for (int i = 0; i < 2; ++i) {
        const std::optional<ServerModel> selected = awaitTask(repository.getLastSelectedServer());
        ASSERT_TRUE(selected.has_value());
        EXPECT_EQ(selected->toJson(), server.toJson());
    }
    awaitTask(repository.removeLastSelectedServer());
    EXPECT_EQ(awaitTask(repository.getLastSelectedServer()), std::nullopt);

    EXPECT_TRUE(awaitTask(repository.getIsQuickConnectSelected()));
    awaitTask(repository.saveIsQuickConnectSelected(false));
    EXPECT_FALSE(awaitTask(repository.getIsQuickConnectSelected()));
    // From here the preference store refuses to write, and the error must reach the caller instead
    // of being swallowed.
    prefs.failWrites = true;
    EXPECT_THROW(awaitTask(repository.saveIsQuickConnectSelected(true)), PreferenceWriteError);
}

}  // namespace

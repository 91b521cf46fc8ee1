/*
 * Runs the configuration step from the HTTP request to the text for the core, and checks which
 * configuration is used, what is added to it and what stays out of the logs. An ordinary build
 * gets the stored DNS choice, the app rules and a new log block; a build for a test variant gets
 * none of them. When the backend fails, the text cached under the server's name is used, and
 * without one the build throws. HTTP client, service and uploads share the fixture's logger, so
 * several tests clear its history just before the call they check.
 */
#include "data/tunnel_config/tunnel_config_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "await_task.h"
#include "backend_routes.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/interceptor/logging_interceptor.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/icon_loader_service.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "dev_backend.h"
#include "fake_host_resolver.h"
#include "in_memory_preference_store.h"
#include "backend_ground.h"
#include "log_lines.h"
#include "planted_credentials.h"
#include "data/tunnel_config/tunnel_config_edits.h"
#include "data/tunnel_config/connection_log_blocks.h"
#include "qt_printers.h"
#include "temp_app_dir.h"
#include "seam_guard.h"
#include "pump_until.h"

using devbackend::Reply;
using tunnelconfig::Json;

namespace {

// Seeded into the preferences by the fixture, and expected back in request paths such as
// /app/logs/ followed by this id.
const QString kDeviceId = QStringLiteral("0123456789abcdef0123456789abcdef");

// The name is the key of the cached configuration, and the location selects the backend's sample
// that the first test compares with.
ServerModel germany() {
    ServerModel server;
    server.name = QStringLiteral("Germany");
    server.location = QStringLiteral("de-fra");
    return server;
}

ConfigModel testVariant(const QString& name) {
    ConfigModel config;
    config.testName = name;
    return config;
}

// The configuration step against the local backend, the real repositories and storages, the
// preferences in memory and the executable's folder in a temporary one.
class TunnelConfigServiceTest : public ::testing::Test, protected testsupport::BackendGround {
protected:
    TunnelConfigServiceTest() {
        // The backend's own data answers every path a test does not set itself.
        EXPECT_TRUE(listening);
        // Set before the first request, so that the tests know the user part of the paths they
        // look for.
        prefs.values.insert(DeviceInfoStorage::kDeviceId, kDeviceId);
        // Puts requests and responses into the logger the tests read, which is what makes the
        // masking checks cover HTTP lines.
        client.addInterceptor(std::make_unique<LoggingInterceptor>(logger));
        testsupport::awaitTask(configDb.createServerConfigTable());
    }

    ~TunnelConfigServiceTest() override {
        // Uploads run detached: let them end before their client and logger go.
        EXPECT_TRUE(finishTransfers());
    }

    // Waits for the whole step. An exception from it comes out here, which the tests for failing
    // builds rely on.
    QString build(std::optional<ConfigModel> test = std::nullopt) {
        return testsupport::awaitTask(service.buildConfig(germany(), test));
    }

    QStringList logLines(const QString& kind) const {
        return testsupport::logMessages(logger, kind);
    }

    QString readFile(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Overwrites the file. The ASSERT needs a void function and ends only this helper, so the
    // calling test goes on after a failure.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // What the backend receives of a logging session in which the core wrote `lines`.
    QByteArray uploadedCoreLog(const QByteArray& lines) {
        const QString logPath = appDir.file(QStringLiteral("xray.log"));
        writeFile(logPath, "");
        // Unlike the member logBlocks, which only collects texts, this one sends through the
        // feedback repository and so reaches the backend.
        ConnectionLogBlocks uploader{logger, feedback};
        testsupport::awaitTask(uploader.startLoggingSession());
        {
            // Appending keeps what the session wrote at its start, and the inner scope closes the
            // file so that the bytes are written out before the session is stopped.
            QFile file(logPath);
            EXPECT_TRUE(file.open(QIODevice::Append));
            file.write(lines);
        }
        logger.clearHistory();
        testsupport::awaitTask(uploader.stopLoggingSession());
        const QString path = "/app/logs/" + kDeviceId;
        // The upload runs detached and may arrive after the stop has returned, so the event loop
        // is pumped until the request is there.
        EXPECT_TRUE(
            testsupport::pumpUntil([&] { return !backend.requests("POST", path).isEmpty(); }));
        const QList<devbackend::Request> sent = backend.requests("POST", path);
        return sent.isEmpty() ? QByteArray() : sent.first().body;
    }
    void failBackendConfig() {
        backend.setReply("GET", "/credentials/{user}/{location}",
                         Reply::json(QJsonObject{{"detail", "boom"}}, 500));
    }

    // Members are built in this order and destroyed in reverse, and each takes what it is built
    // from out of the ones above or the base class. A new member has to stand below everything it
    // uses.
    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    ServerApi serverApi{client, dio};
    SubscriptionApi subscriptionApi{client, dio};
    AppApi appApi{client, dio};

    DeviceInfoStorage deviceInfo{logger};
    SelectedServerStorage selectedServerStorage{logger};
    SpeedtestStorage speedtestStorage;
    SubscriptionStorage subscriptionStorage;
    ExceptionsStorage exceptionsStorage;
    DnsStorage dnsStorage;
    IconLoaderService iconLoader{logger};

    // The four databases share one file. The initialisers below may call this because appDir
    // belongs to the base class and is built before them.
    QString dbPath() const { return appDir.file(DatabaseApp::kFileName); }
    SubscriptionInfoDatabase subscriptionDb{logger, dbPath()};
    SubscriptionServersDatabase serversDb{logger, dbPath()};
    ServersConfigDatabase configDb{logger, dbPath()};
    AppExceptionsDatabase exceptionsDb{logger, dbPath()};

    ServerRepository serverRepository{
        logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
        iconLoader, subscriptionApi, configDb,   speedtestStorage};
    SubscriptionRepository subscriptionRepository{logger, subscriptionApi, deviceInfo,
                                                  subscriptionDb, subscriptionStorage};
    ExceptionsRepository exceptionsRepository{appApi, deviceInfo, exceptionsDb, exceptionsStorage,
                                              logger};
    FeedBackRepository feedback{appApi, deviceInfo};

    QStringList sentBlocks;
    ConnectionLogBlocks logBlocks{logger, [this](QString text) -> QCoro::Task<> {
                                      sentBlocks << text;
                                      co_return;
                                  }};
    FakeHostResolver resolver;
    TunnelConfigService service{
        logger,    serverRepository, subscriptionRepository, exceptionsRepository, dnsStorage,
        logBlocks, resolver};

protected:
    // Last, so it ends first.
};

TEST_F(TunnelConfigServiceTest, OrdinaryConnectAddsTheAppSettingsAndOpensABlock) {
    DnsInfoModel choice;
    choice.title = QStringLiteral("own");
    choice.type = DnsServerType::custom;
    choice.serverList = {QStringLiteral("https://dns.example/dns-query"),
                         QStringLiteral("8.8.8.8")};
    // Saved through the storage and not handed over, so the service has to read the choice itself.
    testsupport::awaitTask(dnsStorage.saveDnsValue(choice));
    AppExceptionModel app;
    app.appIdentifier = QStringLiteral("chrome.exe");
    app.outbound = ExceptionOutboundType::proxy;
    exceptionsRepository.setExceptionList({app});
    const QString logPath = appDir.file(QStringLiteral("xray.log"));
    // Output left from an earlier connection. Opening the block must drop it: the check below
    // finds the start marker and nothing else.
    writeFile(logPath, "core output\n");

    const Json config = Json::parse(build().toStdString());

    EXPECT_EQ(config["log"]["output"], logPath.toStdString());
    EXPECT_EQ(config["log"]["level"], "warning");
    EXPECT_EQ(config["dns"]["servers"].dump(),
              R"([{"tag":"local","type":"https","server":"192.0.2.53","path":"/dns-query"},)"
              R"({"tag":"own","type":"udp","server":"8.8.8.8"}])");
    EXPECT_EQ(config["dns"]["final"], "local");
    EXPECT_EQ(config["route"]["rules"][0].dump(),
              R"({"process_name":["chrome.exe","chrome"],"outbound":"proxy"})");
    EXPECT_TRUE(logBlocks.isLoggingSession());
    EXPECT_EQ(readFile(logPath), "\n" + ConnectionLogBlocks::kStartMarker + "\n");
    // The server's own members arrive untouched.
    EXPECT_EQ(config["outbounds"].dump(),
              Json::parse(QJsonDocument(devbackend::fake::singboxConfig(kDeviceId, "de-fra"))
                              .toJson(QJsonDocument::Compact)
                              .toStdString())["outbounds"]
                  .dump());
}

// A DNS choice is stored here just to show that it is ignored: final stays remote where an
// ordinary build would turn it to local.
TEST_F(TunnelConfigServiceTest, TestConfigurationPassesThroughWithoutABlock) {
    DnsInfoModel choice;
    choice.title = QStringLiteral("google");
    choice.serverList = {QStringLiteral("8.8.8.8")};
    testsupport::awaitTask(dnsStorage.saveDnsValue(choice));
    const QString logPath = appDir.file(QStringLiteral("xray.log"));
    writeFile(logPath, "core output\n");

    for (const QString& name : {QStringLiteral("default"), QStringLiteral("reality-8443")}) {
        SCOPED_TRACE(name.toStdString());
        const Json config = Json::parse(build(testVariant(name)).toStdString());
        EXPECT_FALSE(config["log"].contains("output"));
        EXPECT_EQ(config["dns"]["final"], "remote");
        EXPECT_FALSE(logBlocks.isLoggingSession());
        // No block was opened, so the earlier output must still be in the file.
        EXPECT_EQ(readFile(logPath), QStringLiteral("core output\n"));
    }
    // The count of one shows that the named variant was asked for once, at its own path, and that
    // default did not go there.
    EXPECT_EQ(
        backend.requests("GET", "/connectivity-check/test-config/reality-8443/" + kDeviceId).size(),
        1);
}

// The third case breaks only the variant's path, so a failed variant must lead to the cached text
// and not to a fresh ordinary configuration.
TEST_F(TunnelConfigServiceTest, FailingOrEmptyAnswerFallsBackToTheCachedConfiguration) {
    const QString cached = QStringLiteral(R"({"log":{},"outbounds":[{"tag":"cached"}]})");
    testsupport::awaitTask(configDb.saveServerConfig(QStringLiteral("Germany"), cached));

    struct Case {
        const char* name;
        // Called inside the loop, after backend.reset() has removed the replies of the case
        // before.
        std::function<void()> breakBackend;
        std::optional<ConfigModel> test;
    };
    const Case cases[] = {
        {"server error", [this] { failBackendConfig(); }, std::nullopt},
        {"empty answer",
         [this] { backend.setReply("GET", "/credentials/{user}/{location}", Reply::text("")); },
         std::nullopt},
        {"test variant fails",
         [this] {
             backend.setReply("GET", "/connectivity-check/test-config/{test}/{user}",
                              Reply::json(QJsonObject{{"detail", "nope"}}, 404));
         },
         testVariant(QStringLiteral("reality-443"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.reset();
        c.breakBackend();
        logger.clearHistory();
        // Calls the fetch alone: an ordinary buildConfig would edit the text, which could then not
        // be compared with the cached one as it is.
        const QString text = testsupport::awaitTask(service.getServerConfig(germany(), c.test));
        EXPECT_EQ(text, cached);
        ASSERT_FALSE(logLines("debug").filter("v2ray_cubit getServerConfig error: ").isEmpty());
    }
    // A configuration check with a failed variant tests the cached ordinary configuration.
    EXPECT_EQ(
        Json::parse(
            build(testVariant(QStringLiteral("reality-443"))).toStdString())["outbounds"][0]["tag"],
        "cached");
}

// The first build succeeds and still leaves nothing to fall back on, so the second one throws as
// soon as the backend fails.
TEST_F(TunnelConfigServiceTest, NothingCachedFails) {
    ASSERT_FALSE(build().isEmpty());
    failBackendConfig();
    logger.clearHistory();

    EXPECT_THROW(build(), TypeError);

    EXPECT_FALSE(logLines("error").filter("v2ray_cubit _setServerConfig error: ").isEmpty());
}

TEST_F(TunnelConfigServiceTest, ConfigurationLogMasksTheCredentials) {
    build();
    EXPECT_TRUE(logLines("debug").filter("FINAL CONFIG").isEmpty());  // the switch is off

    // The switch returns its new state: true here, false when toggled again below.
    EXPECT_TRUE(service.toggleConfigLogging());
    logger.clearHistory();
    const QString config = build();
    const Json parsed = Json::parse(config.toStdString());
    std::string uuid;
    for (const Json& outbound : parsed["outbounds"])
        if (outbound.contains("uuid")) uuid = outbound["uuid"].get<std::string>();
    ASSERT_FALSE(uuid.empty());

    const QStringList lines = logLines("debug").filter("FINAL CONFIG:\n");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines.first().contains(QString::fromStdString(uuid)));
    EXPECT_TRUE(lines.first().contains(QStringLiteral("\"uuid\":\"***\"")));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("FINAL CONFIG:\n{")));
    // Wherever else the id turns up later (an uploaded core log, say), it is masked too.
    logger.info(QStringLiteral("core said ") + QString::fromStdString(uuid));
    EXPECT_FALSE(logger.history().last().message.contains(QString::fromStdString(uuid)));

    EXPECT_FALSE(service.toggleConfigLogging());
    logger.clearHistory();
    build();
    EXPECT_TRUE(logLines("debug").filter("FINAL CONFIG").isEmpty());
}

TEST_F(TunnelConfigServiceTest, CoreLogUploadNeverShowsTheTunnelCredentials) {
    const Json config = Json::parse(build().toStdString());
    std::string uuid;
    for (const Json& outbound : config["outbounds"])
        if (outbound.contains("uuid")) uuid = outbound["uuid"].get<std::string>();
    ASSERT_FALSE(uuid.empty());

    // The core echoes its user id into its log; the block goes to the backend masked, and the
    // HTTP log line of that upload goes to the shared logger.
    const QByteArray sent =
        uploadedCoreLog("outbound/vless[proxy]: user " + QByteArray::fromStdString(uuid) + "\n");
    EXPECT_FALSE(sent.contains(QByteArray::fromStdString(uuid)));
    // Shows that the line did arrive; an empty body would pass the check above.
    EXPECT_TRUE(sent.contains("outbound/vless[proxy]: user ***"));
    // Waits for the transfer to end so that its log lines are in the history before it is read.
    EXPECT_TRUE(testsupport::pumpUntil([] { return HttpClient::activeTransfers() == 0; }));

    QString logged;
    for (const LogEntry& entry : logger.history()) logged += entry.message + entry.stackTrace;
    EXPECT_TRUE(logged.contains(QStringLiteral("outbound/vless[proxy]: user")));
    EXPECT_FALSE(logged.contains(QString::fromStdString(uuid)));
}

// The core writes the configuration's uuid in upper case and short credentials after their
// names in forms of its own; none of them leaves in the uploaded log.
TEST_F(TunnelConfigServiceTest, CoreLogUploadMasksUpperCaseIdsAndShortCredentials) {
    // Lower case here, upper case in the core's log below, so masking must ignore case.
    const QString uuid = QStringLiteral("0b6c5d2e-9f1a-4c3b-8e7d-6a5f4e3d2c1b");
    QJsonObject config = testsupport::configWithEveryCredential();
    QJsonArray outbounds = config.value("outbounds").toArray();
    // Qt's JSON accessors return copies, so each changed object has to be put back into its parent
    // from the inside out: reality into tls, tls into vless, vless into the list. Indexes 1 and 3
    // depend on the order in configWithEveryCredential().
    QJsonObject vless = outbounds[1].toObject();
    vless.insert("uuid", uuid);
    QJsonObject tls = vless.value("tls").toObject();
    QJsonObject reality = tls.value("reality").toObject();
    reality.insert("short_id", "a1");
    tls.insert("reality", reality);
    vless.insert("tls", tls);
    outbounds[1] = vless;
    QJsonObject trojan = outbounds[3].toObject();
    trojan.insert("password", "pw1");
    outbounds[3] = trojan;
    config.insert("outbounds", outbounds);
    backend.setReply("GET", "/credentials/{user}/{location}", Reply::json(config));
    build();

    // Names and separators stay and only the value after sid=, short_id: or password: is replaced.
    // A semicolon ends a value, so password:pw1;short_id:a1 becomes password:***;short_id:***. The
    // body has neither the start marker nor the last line break.
    EXPECT_EQ(QString::fromUtf8(
                  uploadedCoreLog("user " + uuid.toUpper().toUtf8() +
                                  " up\nreality sid=a1\nshort_id: a1\npassword:pw1;short_id:a1\n")),
              QStringLiteral("user *** up\nreality sid=***\nshort_id: ***\n"
                             "password:***;short_id:***"));
}

TEST_F(TunnelConfigServiceTest, HostileOrBrokenConfigurationsFailWithTheTypeError) {
    // Balanced brackets make this valid JSON, so depth is the one thing wrong with it.
    const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
    struct Case {
        const char* name;
        QByteArray body;
        const char* error;
    };
    const Case cases[] = {
        {"a number beyond a double", R"({"log":{},"dns":{},"big":1e309})", "number overflow"},
        {"a negative one", R"({"log":{},"dns":{},"big":-1e400})", "number overflow"},
        {"ten thousand levels", R"({"log":{},"dns":{},"x":)" + deep + "}",
         "configuration is nested deeper than 64 levels"},
        {"a lone surrogate", R"({"log":{},"dns":{},"s":"\ud800"})", "configuration is not JSON"},
        {"trailing garbage", R"({"log":{},"dns":{}} x)", "configuration is not JSON"},
        {"a list", R"([{"log":{}}])", "configuration is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent as text under a JSON content type, since the body must arrive with its errors.
        backend.setReply("GET", "/credentials/{user}/{location}",
                         Reply::text(c.body, 200, "application/json"));
        logger.clearHistory();
        QString failure;
        try {
            build();
            // Reached only if the build goes through; the text matches none of the expected
            // fragments, so the check below fails.
            failure = QStringLiteral("no failure");
        } catch (const TypeError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QStringLiteral("another error: ") + QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(failure.contains(QLatin1String(c.error))) << failure.toStdString();
        EXPECT_FALSE(logLines("error").filter("v2ray_cubit _setServerConfig error: ").isEmpty());
    }
}

TEST_F(TunnelConfigServiceTest, CredentialsOfEveryOutboundKindNeverReachTheLogOrTheExport) {
    Reply reply = Reply::json(testsupport::configWithEveryCredential());
    // The headers carry values of their own, because the logged response shows headers as well as
    // the body.
    reply.headers = {{"X-Auth-Token", "PLANTED-reply-header-token-7f3a9c"},
                     {"X-Request-Id", "PLANTED-request-id-7f3a9c"}};
    backend.setReply("GET", "/credentials/{user}/{location}", reply);
    // Without the switch the built configuration would not be logged, and the search below would
    // miss that path.
    EXPECT_TRUE(service.toggleConfigLogging());
    logger.clearHistory();

    const QString config = build();
    QStringList planted = testsupport::plantedCredentialValues();
    // The configuration handed to the core keeps every value: only logs are masked.
    for (const QString& value : planted) EXPECT_TRUE(config.contains(value)) << value.toStdString();
    // Added after the loop, since these header values are in no configuration.
    planted << QStringLiteral("PLANTED-reply-header-token-7f3a9c")
            << QStringLiteral("PLANTED-request-id-7f3a9c");

    TempAppDir exportDir;
    Logger exporter(logger, Logger::Sources{});
    const QString exported = testsupport::awaitTask(exporter.getFullLog());
    QString history;
    for (const LogEntry& entry : logger.history()) history += entry.message + entry.stackTrace;
    // Both places that log the configuration, the final text and the HTTP response, must be
    // present, or the search for planted values would prove nothing.
    ASSERT_TRUE(history.contains(QStringLiteral("FINAL CONFIG")));
    ASSERT_TRUE(history.contains(QStringLiteral("[Response] [GET]")));
    // Framing headers stay readable.
    EXPECT_TRUE(history.contains(QStringLiteral("\"content-type\": \"application/json\"")));
    for (const QString& value : planted) {
        EXPECT_FALSE(history.contains(value)) << value.toStdString();
        EXPECT_FALSE(exported.contains(value)) << value.toStdString();
    }
}

}  // namespace

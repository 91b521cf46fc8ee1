/*
 * Runs the typed preference storages against a replaceable PreferenceStore and checks both what
 * they return and the raw keys they leave behind. The storages find the store and the logger
 * through the seam, so the values live in the shared store and a storage object can be made anew
 * for a single call. Tests plant raw values to play data from earlier runs or damaged data, and
 * switch on write failures to see who reports them. Two tests swap in a JSON file to cover a
 * restart. The chat tests add a secure store, which receives the inbox ids while the legacy ids
 * still come from the preferences.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "await_task.h"
#include "core/utils/errors.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/json_file_preference_store.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/datasource/local/prefs/vpn_storage.h"
#include "data/models/subscription_info_model.h"
#include "in_memory_preference_store.h"
#include "in_memory_secure_store.h"
#include "manual_clock.h"
#include "storage_test_util.h"
#include "seam_guard.h"

using testsupport::awaitTask;

namespace {

// Registers an in-memory store and a silent logger before the test body runs. A storage must be
// used after that, or it would not reach `prefs`.
class StoragesTest : public ::testing::Test {
protected:
    StoragesTest() : logger(AppLogger::Settings{.useConsole = false}) {
        seams.use<PreferenceStore>(prefs);
        seams.use<AppLogger>(logger);
    }

    ScopedManualClock time;
    InMemoryPreferenceStore prefs;
    AppLogger logger;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(StoragesTest, AnEmptyStoreGivesTheDefaults) {
    // The temporary storage lives until the end of the full expression, so it outlasts the awaited
    // task. Keeping the task in a variable and awaiting it on a later line would leave the
    // coroutine with a destroyed object.
    EXPECT_FALSE(awaitTask(KillSwitchStorage().getKillSwitchValue()));
    EXPECT_EQ(awaitTask(VpnStorage().getVpnConnectCount()), 0);
    EXPECT_EQ(awaitTask(ChatStorage().getOperatorMessagesCount()), 0);
    EXPECT_EQ(awaitTask(SpeedtestStorage().getCheckedConfigNumber()), 0);
    // The launch in progress is counted, so an empty store gives 1 and not 0.
    EXPECT_EQ(awaitTask(AppLaunchStorage().getLaunchCount()), 1);
    PopupStorage popups;
    EXPECT_FALSE(awaitTask(popups.getIsEndSubscriptionPopupShown()));
    EXPECT_FALSE(awaitTask(popups.getAfterAppUpdatePopupShown()));
    EXPECT_FALSE(awaitTask(popups.isNewUserPopupShown()));
    DeviceInfoStorage device(logger);
    EXPECT_EQ(awaitTask(device.getUserId()), QString(""));
    EXPECT_EQ(awaitTask(device.getUserTelegram()), QString(""));

    // Where a getter returns an optional, EXPECT_FALSE checks that it is empty; an optional
    // holding 0, false or "" would fail here. That keeps "never stored" apart from a stored value.
    EXPECT_FALSE(awaitTask(AppLaunchStorage().getFirstUseDate()));
    AppVersionStorage version;
    EXPECT_FALSE(awaitTask(version.getTestAppVersion()));
    EXPECT_FALSE(awaitTask(version.getUpdateAppDate()));
    EXPECT_FALSE(awaitTask(version.getPreviousAppVersion()));
    EXPECT_FALSE(awaitTask(CanUsePromocodeStorage().getCanUsePromocode()));
    EXPECT_FALSE(awaitTask(device.getDeviceId()));
    EXPECT_FALSE(awaitTask(device.getAccountId()));
    EXPECT_FALSE(awaitTask(DnsStorage().getDnsValue()));
    EXPECT_FALSE(awaitTask(IsLoggingScreenStorage().getIsLogging()));
    EXPECT_FALSE(awaitTask(LanguageStorage().getCurrentLanguage()));
    EXPECT_FALSE(awaitTask(popups.getRatingPopupShownDate()));
    EXPECT_FALSE(awaitTask(popups.getExpiringSubscriptionShownDate()));
    EXPECT_FALSE(awaitTask(popups.getRecommendPopupShownDate()));
    EXPECT_FALSE(awaitTask(popups.getCountingGigabytesPopupShownDate()));
    EXPECT_FALSE(awaitTask(popups.getAuthPopupShownDate()));
    EXPECT_FALSE(awaitTask(SelectedServerStorage(logger).getLastSelectedServer()));
    EXPECT_FALSE(awaitTask(SpeedtestStorage().getBestConfig()));
    EXPECT_FALSE(awaitTask(SubscriptionStorage().getTestServerTime()));
    EXPECT_FALSE(awaitTask(TestDomainStorage().getTestDomain()));
    EXPECT_FALSE(awaitTask(ThemeStorage().getCurrentTheme()));
    EXPECT_FALSE(awaitTask(VpnStorage().getStartSessionTime()));
    // Reading must not write the defaults back, otherwise a later run could not tell them from
    // real values.
    EXPECT_TRUE(prefs.values.isEmpty());
}

// One starting state of the store. An empty optional means the key is absent. `legacy` is a
// QVariant because the old marker is tried with different types, not just a bool.
struct LaunchCase {
    const char* name;
    std::optional<qint64> stored;
    std::optional<QVariant> legacy;
    qint64 expected;

    // googletest finds this by argument-dependent lookup and prints the case name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }
};

class LaunchCountTest : public StoragesTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchCountTest, CountsTheStoredLaunchesOrTheLegacyMarkerAndDropsTheMarker) {
    const LaunchCase& c = GetParam();
    if (c.stored) prefs.setInt("launch_count", *c.stored);
    // Goes into the map directly, since the marker may be of any type. Its presence is what
    // counts: true, false and "yes" all give 2, one earlier launch plus this one. A stored count
    // wins over it, so 5 with a marker gives 6.
    if (c.legacy) prefs.values.insert("is_first_run", *c.legacy);

    AppLaunchStorage storage;
    EXPECT_EQ(awaitTask(storage.getLaunchCount()), c.expected);
    // The getter has a side effect: the first read removes the marker.
    EXPECT_FALSE(prefs.containsKey("is_first_run"));
    // The marker is gone, so only the stored count speaks from now on.
    EXPECT_EQ(awaitTask(storage.getLaunchCount()), c.stored ? *c.stored + 1 : 1);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchCountTest,
    ::testing::Values(LaunchCase{"nothing", std::nullopt, std::nullopt, 1},
                      LaunchCase{"legacy_true", std::nullopt, QVariant(true), 2},
                      LaunchCase{"legacy_false", std::nullopt, QVariant(false), 2},
                      LaunchCase{"legacy_text", std::nullopt, QVariant(QString("yes")), 2},
                      LaunchCase{"stored", 5, std::nullopt, 6},
                      LaunchCase{"stored_and_legacy", 5, QVariant(true), 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoragesTest, NoValueRemovesTheDeveloperOverridesAndTheBestConfig) {
    SpeedtestStorage speedtest;
    SubscriptionStorage subscription;
    TestDomainStorage domain;
    const ConfigModel config{.testName = "reality-1",
                             .lbLocation = "de",
                             .protocol = "vless",
                             .sni = "a.example",
                             .port = 443};
    awaitTask(speedtest.saveBestConfig(config));
    awaitTask(subscription.saveTestServerTime(1700000000));
    awaitTask(domain.saveTestDomain(QString("https://test.example")));
    EXPECT_EQ(awaitTask(speedtest.getBestConfig()), config);
    EXPECT_EQ(awaitTask(subscription.getTestServerTime()), 1700000000);
    EXPECT_EQ(awaitTask(domain.getTestDomain()), QString("https://test.example"));

    // Saving no value is the way to delete these settings. The getters would also pass if an empty
    // text were stored, so the last check looks at the map itself and wants the keys gone.
    awaitTask(speedtest.saveBestConfig(std::nullopt));
    awaitTask(subscription.saveTestServerTime(std::nullopt));
    awaitTask(domain.saveTestDomain(std::nullopt));
    EXPECT_FALSE(awaitTask(speedtest.getBestConfig()));
    EXPECT_FALSE(awaitTask(subscription.getTestServerTime()));
    EXPECT_FALSE(awaitTask(domain.getTestDomain()));
    EXPECT_TRUE(prefs.values.isEmpty());
}

TEST_F(StoragesTest, TheTestVersionIsAlwaysTheFixedOne) {
    AppVersionStorage storage;
    // Takes no argument: the version comes from the storage, and it is checked under the raw key
    // because that is where it has to land.
    awaitTask(storage.saveTestAppVersion());
    EXPECT_EQ(prefs.getString("test_version"), QString("1.8.0"));
    awaitTask(storage.removeTestAppVersion());
    EXPECT_FALSE(awaitTask(storage.getTestAppVersion()));
}

TEST_F(StoragesTest, TimesAreStampedFromTheClock) {
    // The odd milliseconds show the text format: 535 ms is written as .535000, six digits and no
    // zone, so the text stands for local time. Reading it back must give the same instant, with no
    // milliseconds lost.
    time.clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26, 535), Qt::LocalTime));
    AppLaunchStorage launch;
    awaitTask(launch.setFirstLaunchDate());
    EXPECT_EQ(prefs.getString("is_first_date"), QString("2026-03-14T15:09:26.535000"));
    EXPECT_EQ(awaitTask(launch.getFirstUseDate()), time.clock.now());

    VpnStorage vpn;
    // The session start is the caller's number in milliseconds, not the clock's present time; 1500
    // ms back makes a mix-up of the two visible.
    awaitTask(vpn.saveStartSessionTime(time.clock.nowMs() - 1500));
    EXPECT_EQ(awaitTask(vpn.getStartSessionTime()), time.clock.nowMs() - 1500);
    awaitTask(vpn.removeStartSessionTime());
    EXPECT_FALSE(awaitTask(vpn.getStartSessionTime()));

    AppVersionStorage version;
    awaitTask(version.saveUpdateAppDate());
    // The update date is kept as an integer in milliseconds, unlike the first launch date above,
    // which is text. Readers of the raw keys must not mix the two.
    EXPECT_EQ(prefs.getInt("update_date"), time.clock.nowMs());
}

TEST_F(StoragesTest, StoredDatesAreReadTolerantly) {
    // Text without a zone is read as local time, and a date alone as local midnight. Text with a
    // zone is converted: 12:00 at +02:00 is 10:00 UTC, the same instant as the "Z" case. Month 13,
    // 29 February 2023 and hour 25 must give no value instead of rolling over to a neighbouring
    // date.
    const QDateTime localNoon(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime);
    const struct {
        const char* text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2024-05-01T12:00:00.000000", localNoon},
        {"2024-05-01 12:00", localNoon},
        {"20240501T120000", localNoon},
        {"2024-05-01", QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime)},
        {"2024-05-01T10:00:00Z", QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime()},
        {"2024-05-01T12:00:00+02:00",
         QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toLocalTime()},
        {"not a date", std::nullopt},
        {"", std::nullopt},
        {"2024-13-01T00:00:00", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-05-01T25:00:00", std::nullopt},
    };
    PopupStorage popups;
    AppLaunchStorage launch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both keys get the same text because both getters have to accept the same formats; a
        // change to one reader alone shows up here.
        prefs.setString("rating_popup_shown_date", c.text);
        prefs.setString("is_first_date", c.text);
        EXPECT_EQ(awaitTask(popups.getRatingPopupShownDate()), c.expected);
        EXPECT_EQ(awaitTask(launch.getFirstUseDate()), c.expected);
    }
    awaitTask(popups.saveRatingPopupShownDate(localNoon));
    EXPECT_EQ(awaitTask(popups.getRatingPopupShownDate()), localNoon);
}

TEST_F(StoragesTest, TheUserIdIsTheAccountElseTheDevice) {
    // The short id is the part before the first underscore: "acc_b_c" gives "acc", "plain" has
    // none and stays whole, and "_lead" gives an empty text. The third case stores both ids to
    // show that the account wins over the device.
    const struct {
        std::optional<QString> account;
        std::optional<QString> device;
        QString id;
        QString shortId;
    } cases[] = {
        {std::nullopt, std::nullopt, "", ""},   {std::nullopt, "dev_1", "dev_1", "dev"},
        {"acc_b_c", "dev_1", "acc_b_c", "acc"}, {"plain", std::nullopt, "plain", "plain"},
        {"_lead", std::nullopt, "_lead", ""},
    };
    DeviceInfoStorage storage(logger);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // Without this an absent id would inherit the value of the case before, and the "no
        // account" cases would prove nothing.
        prefs.values.clear();
        if (c.account) awaitTask(storage.saveAccountId(*c.account));
        if (c.device) awaitTask(storage.saveDeviceId(*c.device));
        EXPECT_EQ(awaitTask(storage.getUserId()), c.id);
        EXPECT_EQ(awaitTask(storage.getUserIdShort()), c.shortId);
    }
    // The last case stored an account and no device, so once the account is removed there is
    // nothing to fall back on.
    awaitTask(storage.delAccountId());
    EXPECT_EQ(awaitTask(storage.getUserId()), QString(""));
}

TEST_F(StoragesTest, WriteFailuresReachTheCallerExceptWhereTheyAreNotAwaitedOrCaught) {
    // From here on the store refuses writes, and a removal counts as one: clearing the test server
    // time throws although nothing was stored under its key.
    prefs.failWrites = true;
    EXPECT_THROW(awaitTask(KillSwitchStorage().saveKillSwitchValue(true)), PreferenceWriteError);
    EXPECT_THROW(awaitTask(VpnStorage().incrementVpnConnectCount()), PreferenceWriteError);
    EXPECT_THROW(awaitTask(SubscriptionStorage().saveTestServerTime(std::nullopt)),
                 PreferenceWriteError);

    // The device storage logs its own failures; the unawaited writes log theirs.
    DeviceInfoStorage device(logger);
    // None of the next four calls may throw, since an exception leaving awaitTask would fail the
    // test. Their failures have to show up in the log instead.
    awaitTask(device.saveDeviceId("dev_1"));
    awaitTask(device.delAccountId());
    awaitTask(VpnStorage().saveStartSessionTime(0));
    awaitTask(ChatStorage().saveOperatorMessagesCount(3));
    const QStringList lines = storagetest::messages(logger);
    // Exactly four lines, in the order of the calls. The three failures thrown above belong to the
    // caller and must not be logged as well. The check stops the test because the lines are
    // indexed next.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("error: device_info_storage saveDeviceId error: "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("error: device_info_storage delAccountId error: "))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("vpn_start_session_time_ms")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains("operator_messages_count")) << lines[3].toStdString();
}

TEST_F(StoragesTest, CountersAndSimpleValuesRoundTrip) {
    VpnStorage vpn;
    // Two connects and one disconnect give different numbers, so a counter that wrote to the
    // other's key would be noticed.
    awaitTask(vpn.incrementVpnConnectCount());
    awaitTask(vpn.incrementVpnConnectCount());
    awaitTask(vpn.incrementVpnDisconnectCount());
    EXPECT_EQ(awaitTask(vpn.getVpnConnectCount()), 2);
    EXPECT_EQ(prefs.getInt("vpn_disconnect_count"), 1);

    PopupStorage popups;
    awaitTask(popups.saveNewUserPopupShown());
    awaitTask(popups.saveAfterAppUpdatePopupShown(true));
    // This date is kept as the text it was given, while the next one is an integer. The two
    // getters therefore return different types.
    awaitTask(popups.saveExpiringSubscriptionShownDate("2026-01-02"));
    awaitTask(popups.saveAuthPopupShownDate(1767312000));
    EXPECT_TRUE(awaitTask(popups.isNewUserPopupShown()));
    EXPECT_TRUE(awaitTask(popups.getAfterAppUpdatePopupShown()));
    EXPECT_EQ(awaitTask(popups.getExpiringSubscriptionShownDate()), QString("2026-01-02"));
    EXPECT_EQ(awaitTask(popups.getAuthPopupShownDate()), 1767312000);
    // A popup date that was not saved stays empty although its neighbours were, so the keys do not
    // overlap.
    EXPECT_FALSE(awaitTask(popups.getRecommendPopupShownDate()));

    awaitTask(ExceptionsStorage().saveHaveAppScanConsent());
    EXPECT_EQ(prefs.getBool("have_apps_scan_consent"), true);
    // Saved through one object and read through another: the value has to pass through the shared
    // store, not through a member.
    awaitTask(ThemeStorage().saveCurrentTheme(1));
    EXPECT_EQ(awaitTask(ThemeStorage().getCurrentTheme()), 1);
}

TEST_F(StoragesTest, ModelsAreKeptAsTheirJsonText) {
    SelectedServerStorage selected(logger);
    // The Russian name differs from the English one and is not ASCII, so a lost translation or a
    // broken encoding changes the JSON compared below.
    const ServerModel server = storagetest::server("Germany", "de1", "Германия");
    awaitTask(selected.saveLastSelectedServer(server));
    const std::optional<ServerModel> read = awaitTask(selected.getLastSelectedServer());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toJson(), server.toJson());
    const QStringList lines = storagetest::messages(logger);
    ASSERT_EQ(lines.size(), 2);
    // The log lines are compared whole, including the different spelling of the storage's name on
    // saving and on reading. Changing either text breaks this test.
    EXPECT_EQ(lines[0],
              "debug: SelectedServerStorage saveLastSelectedServer = " + server.toString());
    EXPECT_EQ(lines[1],
              "debug: selected_server_storage getLastSelectedServer " + server.toString());

    DnsStorage dns;
    DnsInfoModel entry;
    entry.title = "Cloud";
    entry.type = DnsServerType::adFree;
    entry.serverList = {"1.1.1.2", "1.0.0.2"};
    awaitTask(dns.saveDnsValue(entry));
    const std::optional<DnsInfoModel> dnsRead = awaitTask(dns.getDnsValue());
    ASSERT_TRUE(dnsRead);
    EXPECT_EQ(dnsRead->toJsonString(), entry.toJsonString());

    // Text that is not the model fails the read.
    prefs.setString("selectedServer", "{\"name\": \"no location\"}");
    // The planted text is valid JSON but lacks required fields. It fails with the same TypeError
    // as the text below that is no JSON at all, so callers have one error to handle and must not
    // take it for an empty store.
    EXPECT_THROW(awaitTask(selected.getLastSelectedServer()), TypeError);
    prefs.setString("dns_value", "not json");
    EXPECT_THROW(awaitTask(dns.getDnsValue()), TypeError);

    // Removal works while the stored text is still the unreadable one, so a bad value can be
    // dropped without being parsed.
    awaitTask(selected.removeLastSelectedServer());
    EXPECT_FALSE(prefs.containsKey("selectedServer"));
}

TEST_F(StoragesTest, AStoreWrittenByOneRunIsReadByTheNext) {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        // The block is the first run. The guard is declared after the store and so ends first,
        // which keeps the seam from pointing to a store that is already destroyed.
        JsonFilePreferenceStore file(path);
        testsupport::SeamGuard firstRun;
        firstRun.use<PreferenceStore>(file);
        awaitTask(KillSwitchStorage().saveKillSwitchValue(true));
        awaitTask(AppLaunchStorage().saveLaunchCount(41));
        awaitTask(LanguageStorage().saveCurrentLanguage("ru"));
        awaitTask(DeviceInfoStorage(logger).saveAccountId("acc_1"));
    }
    JsonFilePreferenceStore file(path);
    // From here the storages use the reopened file instead of the in-memory store, so these values
    // can only have come from the disk.
    seams.use<PreferenceStore>(file);
    EXPECT_TRUE(awaitTask(KillSwitchStorage().getKillSwitchValue()));
    // 41 was saved and 42 is read, because the getter adds the launch in progress.
    EXPECT_EQ(awaitTask(AppLaunchStorage().getLaunchCount()), 42);
    EXPECT_EQ(awaitTask(LanguageStorage().getCurrentLanguage()), QString("ru"));
    EXPECT_EQ(awaitTask(DeviceInfoStorage(logger).getUserIdShort()), QString("acc"));
}

// A reply whose server has a name of a megabyte (20,000 marks before "Germany"): the server
// read from it is chosen, remembered in the preference file and read back by the next start.
TEST_F(StoragesTest, AServerOfAHugeNameIsRememberedAndReadBack) {
    // U+0301 is a combining mark of two bytes in UTF-8, so the name takes 40,000 + 7 + 1,000,000 =
    // 1,040,007 bytes. The marks come first, so code that reads only the start of the name would
    // miss "Germany".
    const QString name = QString(20000, QChar(0x0301)) + "Germany" + QString(1000000, QChar('x'));
    QJsonObject server{
        {"name", name},         {"name_translations", QJsonObject{{"en", name}, {"ru", name}}},
        {"location", "de-fra"}, {"ip", "10.0.0.1"},
        {"distance", 120},      {"icon", "https://cdn.example/flags/de.svg"}};
    const QJsonObject reply{{"id", 42},
                            {"status", "active"},
                            {"exp_date", 1900000000},
                            {"server_time", 1700000000},
                            {"applied_promocode", false},
                            {"servers", QJsonArray{server}}};
    // Written out as text and parsed again, so the model gets its data by way of the JSON parser,
    // as it would from a real reply.
    const QByteArray replyText = QJsonDocument(reply).toJson();
    const SubscriptionInfoModel info =
        SubscriptionInfoModel::fromJson(QJsonDocument::fromJson(replyText).object());
    ASSERT_TRUE(info.servers && info.servers->size() == 1);
    const ServerModel chosen = info.servers->first();
    // Asks just for the readable part, which leaves the model free to shorten or alter the rest.
    // The last check likewise compares with the chosen model and not with the name built above.
    EXPECT_TRUE(chosen.name.contains("Germany"));

    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        JsonFilePreferenceStore file(path);
        testsupport::SeamGuard firstRun;
        firstRun.use<PreferenceStore>(file);
        awaitTask(SelectedServerStorage(logger).saveLastSelectedServer(chosen));
    }
    JsonFilePreferenceStore file(path);
    seams.use<PreferenceStore>(file);
    const std::optional<ServerModel> read =
        awaitTask(SelectedServerStorage(logger).getLastSelectedServer());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toJson(), chosen.toJson());
}

// Support-chat inboxes in the secure store.
class ChatStorageTest : public StoragesTest {
protected:
    // Parses the raw text without going through ChatStorage. Absent or broken text gives an empty
    // object here, so a test about damaged text has to look at `secure.values` itself.
    QJsonObject storedInboxes() {
        return QJsonDocument::fromJson(secure.values.value("created_inboxes_params").toUtf8())
            .object();
    }
    // Builds three ids that differ from each other, "a" giving chat-a, contact-a and socket-a, so
    // that swapped fields do not compare equal.
    static ChatInboxParams params(const QString& tag) {
        return {
            .chatId = "chat-" + tag, .contactId = "contact-" + tag, .socketId = "socket-" + tag};
    }

    // Has to be declared before `storage`, which takes its address and must be destroyed first.
    // The base class has filled the seam by the time both are built.
    InMemorySecureStore secure;
    ChatStorage storage{&secure};
};

TEST_F(ChatStorageTest, MigrationNeedsAllThreeLegacyKeys) {
    const QStringList legacy = {"contact_id", "chat_id", "chat_socket_id"};
    // Leaves out one key per round, so two of the three are present. A partial set must be left
    // exactly as it was: nothing enters the secure store and both keys stay in the preferences.
    for (const QString& missing : legacy) {
        SCOPED_TRACE(missing.toStdString());
        prefs.values.clear();
        for (const QString& key : legacy)
            if (key != missing) prefs.setString(key, key + "-value");
        awaitTask(storage.migrateToInboxParams("inbox-1"));
        EXPECT_TRUE(secure.values.isEmpty());
        EXPECT_EQ(prefs.values.size(), 2);
    }
}

TEST_F(ChatStorageTest, MigrationMovesTheLegacyIdsToTheInbox) {
    // An inbox is already there, so the migration has to merge into the stored object instead of
    // replacing it.
    awaitTask(storage.addNewInboxParams("other", params("o")));
    prefs.setString("contact_id", "c1");
    prefs.setString("chat_id", "h1");
    prefs.setString("chat_socket_id", "s1");

    awaitTask(storage.migrateToInboxParams("inbox-1"));
    // The three values differ to catch a swap: chat_id "h1" becomes chatId, contact_id "c1"
    // contactId and chat_socket_id "s1" socketId.
    EXPECT_EQ(awaitTask(storage.getInboxParams("inbox-1")),
              ChatInboxParams({.chatId = "h1", .contactId = "c1", .socketId = "s1"}));
    // QJsonObject returns its keys sorted, so the order here says nothing about which inbox was
    // added first.
    EXPECT_EQ(storedInboxes().keys(), QStringList({"inbox-1", "other"}));
    EXPECT_TRUE(prefs.values.isEmpty());
}

TEST_F(ChatStorageTest, ReplacingOneInboxKeepsTheOthers) {
    awaitTask(storage.addNewInboxParams("a", params("a")));
    awaitTask(storage.addNewInboxParams("b", params("b")));
    // A second save under the same name replaces the whole entry and leaves "b" alone.
    awaitTask(storage.addNewInboxParams("a", params("a2")));
    EXPECT_EQ(awaitTask(storage.getInboxParams("a")), params("a2"));
    EXPECT_EQ(awaitTask(storage.getInboxParams("b")), params("b"));
    // An unknown inbox is an ordinary empty answer, unlike the unreadable entries in the next
    // test, which throw.
    EXPECT_EQ(awaitTask(storage.getInboxParams("c")), std::nullopt);
    // Compares the stored field names too; renaming one would make entries kept by an earlier run
    // unreadable.
    EXPECT_EQ(storedInboxes().value("a").toObject(), QJsonObject({{"chat_id", "chat-a2"},
                                                                  {"contact_id", "contact-a2"},
                                                                  {"socket_id", "socket-a2"}}));

    awaitTask(storage.removeInboxParams("a"));
    EXPECT_EQ(storedInboxes().keys(), QStringList({"b"}));
}

TEST_F(ChatStorageTest, AnUnreadableEntryFailsReadsAndIsLeftAloneByRemoval) {
    secure.values.insert("created_inboxes_params", "[broken");
    EXPECT_THROW(awaitTask(storage.getInboxParams("a")), TypeError);
    // Adding has to read the old object first to keep the other inboxes. When that fails it
    // throws, and the unreadable text is not overwritten with a single new entry.
    EXPECT_THROW(awaitTask(storage.addNewInboxParams("a", params("a"))), TypeError);
    // Removal neither throws nor rewrites: the broken text must still be there, character for
    // character.
    awaitTask(storage.removeInboxParams("a"));
    EXPECT_EQ(secure.values.value("created_inboxes_params"), QString("[broken"));

    // The outer JSON is valid now, but the entry has no contact_id or socket_id. An incomplete
    // inbox is an error as well and must not be returned with empty fields or reported as absent.
    secure.values.insert("created_inboxes_params", R"({"a": {"chat_id": "x"}})");
    EXPECT_THROW(awaitTask(storage.getInboxParams("a")), TypeError);
}

}  // namespace

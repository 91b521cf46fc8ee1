/*
 * Runs the SQLite table classes against real database files in a temporary folder and checks what
 * they store, return and log. The tests reach a file by two ways: through the table objects, whose
 * tasks are run to their end by awaitTask, and through a separate raw connection that plants old
 * or damaged schemas and inspects the result. DatabaseApp::closeAll stands for the end of a
 * program run, so a test that needs a next start calls it and then makes new table objects.
 * Migration tests must plant their schema before the first table object opens the file. The
 * logger's history is part of the expected result: many tests require that it holds no error, or
 * an exact number of entries.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "await_task.h"
#include "core/utils/async/start_hold.h"
#include "core/utils/errors.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "log_lines.h"
#include "pump_until.h"
#include "task_outcome.h"
#include "storage_test_util.h"
#include "temp_app_dir.h"
#include "seam_guard.h"

using storagetest::server;
using testsupport::awaitTask;

namespace {

// Gives each test a new folder, a database path in it and a logger of its own. No database file
// exists until a test plants one or a table object opens the path.
class DatabaseTest : public ::testing::Test {
protected:
    // The logger is also registered through the seam guard, for code that is not handed it by a
    // constructor. Members are built in declaration order, so the logger exists before the guard
    // refers to it.
    DatabaseTest() : logger(AppLogger::Settings{.useConsole = false}) {
        seams.use<AppLogger>(logger);
    }
    // The destructor's body runs before the members are destroyed, so the connections are closed
    // while the folder and the logger still exist.
    ~DatabaseTest() override { DatabaseApp::closeAll(); }

    QString path() const { return file; }

    // The path is read at the time of the call. Objects made by repeated calls therefore work on
    // the same file, as long as the test does not change the file member in between.
    template <typename Table>
    std::unique_ptr<Table> table() {
        return std::make_unique<Table>(logger, path());
    }

    // Statements through a connection of the test's own, as an earlier version would have left
    // the file.
    void raw(const QStringList& statements) {
        {
            // The inner block ends the life of the database handle and its queries before
            // removeDatabase is called. Qt requires this order: removing a connection that is
            // still referenced gives a warning and leaves those objects unusable.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
            db.setDatabaseName(path());
            ASSERT_TRUE(db.open());
            for (const QString& sql : statements) {
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec(sql))
                    << sql.toStdString() << ": " << query.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("raw");
    }

    // Copies the whole result into plain values, so nothing returned depends on the connection
    // once it is removed. It checks with EXPECT because the ASSERT macros can only be used in
    // functions that return void.
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> result;
        {
            // The connection name is the one raw() uses. That works because both helpers remove
            // their connection before they return, and neither runs inside the other.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
            db.setDatabaseName(path());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
            while (query.next()) {
                QVariantList row;
                for (int i = 0; i < query.record().count(); ++i) row.append(query.value(i));
                result.append(row);
            }
        }
        QSqlDatabase::removeDatabase("raw");
        return result;
    }

    // Flattens one result column to text, in row order. NULL becomes an empty string here, so a
    // test that must tell the two apart uses rows() instead.
    QStringList column(const QString& sql, int index = 0) {
        QStringList values;
        for (const QVariantList& row : rows(sql)) values.append(row.value(index).toString());
        return values;
    }

    // In the rows of table_info, field 1 is the column name. The order is that of the table
    // itself, which lets tests see whether a column was created with the table or appended later.
    QStringList columnsOf(const QString& table) {
        return column("PRAGMA table_info(" + table + ")", 1);
    }

    // Column lists of the table's unique indexes.
    QList<QStringList> uniqueIndexes(const QString& table) {
        QList<QStringList> result;
        // Field 1 of index_list is the index name and field 2 is 1 for a unique index. Field 2 of
        // index_info is then the name of an indexed column. An INTEGER PRIMARY KEY is the rowid
        // and has no index of its own, so "id" does not show up here.
        for (const QVariantList& index : rows("PRAGMA index_list(" + table + ")")) {
            if (index.value(2).toInt() != 1) continue;
            result.append(column("PRAGMA index_info(\"" + index.value(1).toString() + "\")", 2));
        }
        return result;
    }

    // Reads from the logger's history. Tests that run several rounds clear that history at the
    // start of a round, so that the counts belong to one round.
    QStringList errors() const { return testsupport::logMessages(logger, QStringLiteral("error")); }

    // Keeps the order of the list, so comparing the result checks the saved order as well as the
    // content.
    static QStringList locations(const QList<ServerModel>& servers) {
        QStringList result;
        for (const ServerModel& s : servers) result.append(s.location);
        return result;
    }

    // Declared before the path, whose initializer asks it for the folder. Swapping the two would
    // use the folder object before it is constructed.
    QTemporaryDir dir;
    QString file = dir.filePath("app_database.db");
    AppLogger logger;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

// Uses the constructors that take no path, and expects the file in the application folder that
// TempAppDir supplies.
TEST_F(DatabaseTest, AFirstStartCreatesEveryTableBesideTheExecutable) {
    TempAppDir appDir;
    auto config = std::make_unique<ServersConfigDatabase>(logger);
    auto info = std::make_unique<SubscriptionInfoDatabase>(logger);
    auto servers = std::make_unique<SubscriptionServersDatabase>(logger);
    auto dns = std::make_unique<DnsCustomServersDatabase>(logger);
    auto apps = std::make_unique<AppExceptionsDatabase>(logger);
    // Called after the table objects are built and before any of their tasks runs.
    DatabaseApp::initialize();
    for (int start = 0; start < 2; ++start) {  // the second start finds everything in place
        awaitTask(config->createServerConfigTable());
        awaitTask(info->createSubscriptionInfoTable());
        awaitTask(servers->createServersTable());
        awaitTask(dns->createDnsServersTable());
        awaitTask(apps->createAppExceptionsTable());
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    EXPECT_TRUE(QFileInfo::exists(appDir.file("app_database.db")));

    // Points the raw helpers at the file in the application folder. Without this, column() and
    // columnsOf() would open the fixture's own path, where SQLite would create an empty database.
    file = appDir.file("app_database.db");

    // Names beginning with sqlite_ are left out because SQLite makes such tables itself, for
    // example sqlite_sequence for AUTOINCREMENT columns.
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                     "'sqlite_%' ORDER BY name"),
              QStringList({"app_exceptions_direct", "app_exceptions_proxy", "dns_custom_servers",
                           "server_flags", "servers", "servers_config", "subscription_info"}));
    EXPECT_EQ(columnsOf("subscription_info"),
              QStringList({"account_id", "id", "status", "exp_date", "email", "plan", "verified",
                           "accepted_tos", "referer", "recurring", "last_update",
                           "applied_promocode", "quests"}));
    EXPECT_EQ(columnsOf("servers"), QStringList({"id", "account_id", "name", "name_translations",
                                                 "location", "server_type", "ip", "distance",
                                                 "speed", "icon", "is_available", "flag_id"}));
    // The comparison is with the full list of unique indexes, so it also proves that no index
    // makes the location unique by itself. Such an index would stop two accounts from caching the
    // same server.
    EXPECT_EQ(uniqueIndexes("servers"), QList<QStringList>({{"account_id", "location"}}));
    EXPECT_EQ(columnsOf("server_flags"), QStringList({"id", "icon"}));
    EXPECT_EQ(columnsOf("servers_config"), QStringList({"server_name", "config"}));
    EXPECT_EQ(columnsOf("dns_custom_servers"), QStringList({"id", "title", "server_list"}));
    for (const char* table : {"app_exceptions_direct", "app_exceptions_proxy"})
        EXPECT_EQ(columnsOf(table),
                  QStringList({"id", "name", "app_identifier", "outbound", "icon"}));
}

// Two table objects start the same work during the hold, and one of them is destroyed before the
// hold ends. The first must finish afterwards, the second must not.
TEST_F(DatabaseTest, DuringTheStartHoldNothingOpensTheFileUntilTheHoldEnds) {
    auto servers = table<SubscriptionServersDatabase>();
    auto gone = table<SubscriptionServersDatabase>();
    StartHold::begin();
    DatabaseApp::initialize();
    // The task is started without being awaited, because it cannot finish before StartHold::end()
    // and waiting for it here would hold up the test.
    auto created = testsupport::startTask(servers->createServersTable());
    auto abandoned = testsupport::startTask(gone->createServersTable());
    // Gives the event loop the chance to run whatever is ready. Only after that do the checks for
    // an unfinished task and an absent file mean anything.
    testsupport::runUntilIdle();
    EXPECT_FALSE(created->done);
    EXPECT_FALSE(QFileInfo::exists(path())) << "the file was opened during the hold";
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("app_database_probe")));
    // The object goes while its task is still suspended. Resuming that task later would use a
    // destroyed object, which is why its done flag is checked again at the end.
    gone.reset();

    StartHold::end();
    // Work resumes through the event loop, so the loop has to be run until the flag changes.
    // ASSERT ends the test if that does not happen, before the results are read.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return created->done; }));
    EXPECT_FALSE(created->error);
    EXPECT_EQ(column("SELECT name FROM sqlite_master WHERE name = 'servers'"),
              QStringList{"servers"});
    // The work of a table object that went during the hold never resumes into it.
    testsupport::runUntilIdle();
    EXPECT_FALSE(abandoned->done);
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// Saves for two accounts in turn and then saves the first again. The second save must replace that
// account's rows only.
TEST_F(DatabaseTest, TwoAccountsWithTheSameLocationsKeepTheirOwnLists) {
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    // Not in location order: the saved order is the list's order.
    awaitTask(servers->saveServers(
        "device-guest",
        {server("Netherlands", "nl"), server("Germany", "de"), server("France", "fr")}));
    awaitTask(
        servers->saveServers("account-1", {server("Germany", "de"), server("Netherlands", "nl")}));
    // The new list drops "nl" and turns the other two round. Reading back fr, de shows that the
    // old rows are gone and that the order comes from the latest save, not from the first one.
    awaitTask(
        servers->saveServers("device-guest", {server("France", "fr"), server("Germany", "de")}));

    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("device-guest"))),
              QStringList({"fr", "de"}));
    const QList<ServerModel> account = awaitTask(servers->getCachedServers("account-1"));
    EXPECT_EQ(locations(account), QStringList({"de", "nl"}));
    ASSERT_EQ(account.size(), 2);
    EXPECT_EQ(account[0].toJson(), server("Germany", "de").toJson());
    // An account with no rows gives an empty list, not an error.
    EXPECT_TRUE(awaitTask(servers->getCachedServers("nobody")).isEmpty());
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// Provokes a failure in the middle of a save and checks that the save is one transaction, from the
// delete of the old rows to the last insert.
TEST_F(DatabaseTest, AFailingSaveLeavesTheRowsAsTheyWere) {
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    awaitTask(
        servers->saveServers("account-1", {server("Netherlands", "nl"), server("Germany", "de")}));

    // The list repeats a location: the insert of the second "fr" fails after the delete ran.
    EXPECT_THROW(awaitTask(servers->saveServers(
                     "account-1", {server("France", "fr"), server("France 2", "fr")})),
                 SqlError);
    // Both old rows being back means that the delete was undone together with the first "fr"
    // insert, which had succeeded.
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("account-1"))),
              QStringList({"nl", "de"}));
    // The failure is thrown to the caller and also logged, once. The size is asserted first
    // because the next check reads the entry at index 0.
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith("SQL ERROR saveServers: UNIQUE constraint failed"))
        << errors()[0].toStdString();

    // A list the table rightly refuses is no damage: the file stays as it is.
    EXPECT_FALSE(QFile::exists(path() + ".corrupt"));

    // The connection is usable afterwards: no transaction was left open.
    awaitTask(servers->saveServers("account-1", {server("France", "fr")}));
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("account-1"))), QStringList({"fr"}));
}

// One older form of the servers table: the statements that create and fill it, and the locations
// each of two accounts must have after the migration.
struct LegacyServers {
    const char* name;
    QStringList schema;
    QStringList expectedGuest;
    QStringList expectedOther;

    // GoogleTest finds this function through the type's namespace and uses it to print the
    // parameter. Without it, a failure report would show the struct as raw bytes.
    friend void PrintTo(const LegacyServers& c, std::ostream* os) { *os << c.name; }
};

// Combines the fixture's file and helpers with the schema parameter, so that the migration test
// runs once for each entry of the instantiation below.
class LegacyServersTest : public DatabaseTest,
                          public ::testing::WithParamInterface<LegacyServers> {};

// Plants the old table, lets createServersTable migrate it, and then checks the structure, the
// kept rows and a save that the old constraint would have refused.
TEST_P(LegacyServersTest, MigratesToPerAccountLocationsWithDataKept) {
    raw(GetParam().schema);
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();

    EXPECT_EQ(uniqueIndexes("servers"), QList<QStringList>({{"account_id", "location"}}));
    EXPECT_EQ(columnsOf("servers"), QStringList({"id", "account_id", "name", "name_translations",
                                                 "location", "server_type", "ip", "distance",
                                                 "speed", "icon", "is_available", "flag_id"}));
    const QList<ServerModel> guest = awaitTask(servers->getCachedServers("guest"));
    EXPECT_EQ(locations(guest), GetParam().expectedGuest);
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("other"))), GetParam().expectedOther);
    ASSERT_FALSE(guest.isEmpty());
    EXPECT_EQ(guest[0].name, "Netherlands");
    EXPECT_EQ(guest[0].ip, "10.0.0.1");
    EXPECT_EQ(guest[0].icon, "nl.svg");

    // The signed-in account can now cache the same locations.
    awaitTask(
        servers->saveServers("account-1", {server("Netherlands", "nl"), server("Germany", "de")}));
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("account-1"))),
              QStringList({"nl", "de"}));
    // Saving "nl" and "de" for another account must not take these rows away from the guest, as a
    // replace on a location unique across accounts would.
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("guest"))), GetParam().expectedGuest);
}

// Names only columns that all three old schemas have, so the same statement fills each of them.
// Columns that exist but are not named here hold NULL.
const QString kRows =
    "INSERT INTO servers (account_id, name, location, ip, distance, icon) VALUES "
    "('guest', 'Netherlands', 'nl', '10.0.0.1', 5, 'nl.svg'), ('guest', 'Germany', 'de', "
    "'10.0.0.2', 6, 'de.svg')";

// The lambda at the end makes the struct's name part of the test name. GoogleTest accepts only
// letters, digits and underscores there, and the names must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Schemas, LegacyServersTest,
    ::testing::Values(
        // As this table used to be created: the location unique across all accounts.
        LegacyServers{
            "location_unique",
            {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name "
             "TEXT, "
             "name_translations TEXT, location TEXT UNIQUE, server_type TEXT, ip TEXT, distance "
             "INTEGER, "
             "speed INTEGER, icon TEXT, is_available INTEGER, FOREIGN KEY (account_id) REFERENCES "
             "subscription_info (account_id))",
             kRows},
            {"nl", "de"},
            {}},
        // Older: no unique location, no later columns, and repeated locations.
        LegacyServers{
            "duplicates",
            {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name "
             "TEXT, "
             "location TEXT, ip TEXT, distance INTEGER, icon TEXT)",
             kRows,
             "INSERT INTO servers (account_id, name, location, ip, distance, icon) VALUES "
             "('guest', 'Netherlands copy', 'nl', '10.0.0.9', 9, 'x.svg'), "
             "('other', 'Netherlands', 'nl', '10.0.0.1', 5, 'nl.svg')"},
            {"nl", "de"},
            {"nl"}},
        // After the index that made locations unique across accounts was added to an old table.
        LegacyServers{
            "location_index",
            {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name "
             "TEXT, "
             "name_translations TEXT, location TEXT, server_type TEXT, ip TEXT, distance INTEGER, "
             "speed INTEGER, icon TEXT, is_available INTEGER)",
             "CREATE UNIQUE INDEX unique_location_idx ON servers(location)", kRows},
            {"nl", "de"},
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The planted table lacks the translations, the type, the speed and the availability. The
// migration adds these columns, but the old rows hold no value in them, so the defaults come from
// the reading side.
TEST_F(DatabaseTest, RowsWithoutTheLaterServerColumnsReadWithTheirDefaults) {
    raw(
        {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name TEXT, "
         "location TEXT, "
         "ip TEXT, distance INTEGER, icon TEXT)",
         kRows});
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    const QList<ServerModel> cached = awaitTask(servers->getCachedServers("guest"));
    ASSERT_EQ(cached.size(), 2);
    EXPECT_TRUE(cached[0].nameTranslations.isEmpty());
    // With no translations stored, asking for a language falls back to the plain name.
    EXPECT_EQ(cached[0].getLocalizedName("ru"), "Netherlands");
    EXPECT_EQ(cached[0].speed, 0);
    EXPECT_FALSE(cached[0].isAvailable);  // stored NULL reads as not available
    EXPECT_EQ(cached[0].type, PlanCallbackType::simple);
}

// Plants a table of nine columns with one row. The INSERT has no column list, so its values depend
// on the column order of the CREATE statement above it.
TEST_F(DatabaseTest, AnOldSubscriptionTableGainsItsColumnsAndKeepsItsRow) {
    raw(
        {"CREATE TABLE subscription_info (account_id TEXT PRIMARY KEY, id INTEGER, status TEXT, "
         "exp_date INTEGER, "
         "email TEXT, plan TEXT, verified INTEGER, referer TEXT, recurring INTEGER)",
         "INSERT INTO subscription_info VALUES ('acc', 7, 'active', 1767312000, 'a@b.example', "
         "'null', 1, '', 1)"});
    auto info = table<SubscriptionInfoDatabase>();
    awaitTask(info->createSubscriptionInfoTable());
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    // SQLite appends added columns at the end. Skipping the nine old ones leaves just the four
    // that the migration added, in the order it added them. In a newly created table the same
    // columns stand in other places, so code must not rely on column positions.
    EXPECT_EQ(columnsOf("subscription_info").mid(9),
              QStringList({"last_update", "accepted_tos", "applied_promocode", "quests"}));

    const std::optional<QJsonObject> cached = awaitTask(info->getCachedSubscriptionInfo("acc"));
    ASSERT_TRUE(cached);
    // The old row has no value of its own for the added flags. Both must read as a real false, not
    // as JSON null or a missing key.
    EXPECT_EQ(cached->value("applied_promocode"), QJsonValue(false));
    EXPECT_EQ(cached->value("accepted_tos"), QJsonValue(false));
    EXPECT_EQ(cached->value("verified"), QJsonValue(true));
    EXPECT_EQ(cached->value("recurring"), QJsonValue(true));
    // The column holds the four-letter text "null". It is parsed as JSON on the way out, so the
    // result is a JSON null and not a string.
    EXPECT_EQ(cached->value("plan"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(cached->value("status"), QJsonValue("active"));
    EXPECT_EQ(cached->value("exp_date").toInteger(), 1767312000);
    EXPECT_EQ(rows("SELECT applied_promocode FROM subscription_info").value(0).value(0).toInt(), 0);
}

// Builds the model through fromJson, from the same kind of object the cache gives back. Without
// the plan and the quests their keys are missing altogether, which is the case that tests how
// absent values are stored.
SubscriptionInfoModel subscription(bool withPlanAndQuests) {
    QJsonObject json{{"id", 7},
                     {"status", "active"},
                     {"exp_date", 1767312000},
                     {"server_time", 1767000000},
                     {"applied_promocode", true},
                     {"email", "a@b.example"},
                     {"verified", true},
                     {"recurring", false},
                     {"accepted_tos", true}};
    if (withPlanAndQuests) {
        json["plan"] = QJsonObject{{"id", 3},
                                   {"name", QJsonObject{{"en", "Premium"}, {"ru", "Премиум"}}},
                                   {"callback", "premium365days"},
                                   {"period", 365},
                                   {"price", 5000},
                                   {"yearly_price", 5000}};
        json["quests"] =
            QJsonObject{{"roll_time", 1766000000}, {"roll_available", true}, {"roll_days", 3}};
    }
    return SubscriptionInfoModel::fromJson(json);
}

// The full subscription is saved first and the bare one second, to the same account. The second
// save must therefore also empty the plan and the quests that the first one wrote.
TEST_F(DatabaseTest, SubscriptionsRoundTripThroughTheCache) {
    auto info = table<SubscriptionInfoDatabase>();
    awaitTask(info->createSubscriptionInfoTable());
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        const SubscriptionInfoModel saved = subscription(full);
        awaitTask(info->saveSubscriptionInfo("acc", saved));
        const std::optional<QJsonObject> cached = awaitTask(info->getCachedSubscriptionInfo("acc"));
        ASSERT_TRUE(cached);
        // Compares models, not JSON objects, so a different spelling of the same content in the
        // cache does not matter.
        EXPECT_EQ(SubscriptionInfoModel::fromJson(*cached), saved);
    }
    // The list has a single element, which shows that the second save replaced the row instead of
    // adding one. An absent plan is stored as the text "null", whereas absent quests are stored as
    // SQL NULL.
    EXPECT_EQ(column("SELECT plan FROM subscription_info"), QStringList({"null"}));
    EXPECT_TRUE(rows("SELECT quests FROM subscription_info").value(0).value(0).isNull());
    EXPECT_FALSE(awaitTask(info->getCachedSubscriptionInfo("nobody")));
}

// Reads must work on a table that still lacks the later columns, with each failed attempt to add
// them logged. The failure of the save, in contrast, must reach the caller.
TEST_F(DatabaseTest, AMigrationThatCannotAlterIsLoggedAndTheCachedRowsStillRead) {
    raw(
        {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name TEXT, "
         "location TEXT, ip TEXT, distance INTEGER, icon TEXT)",
         kRows,
         "CREATE TABLE subscription_info (account_id TEXT PRIMARY KEY, id INTEGER, status TEXT, "
         "exp_date INTEGER, email TEXT, plan TEXT, verified INTEGER, referer TEXT, recurring "
         "INTEGER)",
         "INSERT INTO subscription_info VALUES ('acc', 7, 'active', 1767312000, 'a@b.example', "
         "'null', 1, '', 1)"});
    auto servers = table<SubscriptionServersDatabase>();
    auto info = table<SubscriptionInfoDatabase>();
    // A database that refuses changes: the later columns cannot be added.
    QSqlDatabase db = awaitTask(servers->database());
    // query_only applies to one connection only, so it is set on the connection the table object
    // itself uses. Setting it through raw() would have no effect here. The later "readonly" errors
    // from the other table object show that it works through this connection too.
    ASSERT_TRUE(QSqlQuery(db).exec("PRAGMA query_only = 1"));

    // The columns speed and is_available do not exist at this point, yet the rows are returned and
    // the missing values read as 0 and false.
    const QList<ServerModel> cached = awaitTask(servers->getCachedServers("guest"));
    EXPECT_EQ(locations(cached), QStringList({"nl", "de"}));
    EXPECT_EQ(cached.value(0).speed, 0);
    EXPECT_FALSE(cached.value(0).isAvailable);
    const std::optional<QJsonObject> cachedInfo = awaitTask(info->getCachedSubscriptionInfo("acc"));
    ASSERT_TRUE(cachedInfo);
    EXPECT_EQ(cachedInfo->value("status"), QJsonValue("active"));
    EXPECT_EQ(cachedInfo->value("applied_promocode"), QJsonValue(false));
    EXPECT_EQ(cachedInfo->value("quests"), QJsonValue(QJsonValue::Null));
    // The save itself cannot write; it fails on its own statement, not on the migration.
    EXPECT_THROW(awaitTask(info->saveSubscriptionInfo("acc", subscription(false))), SqlError);

    const QStringList lines = errors();
    // The order follows the calls above: reading the servers, reading the subscription, and then
    // two lines from the save, which tries the columns again before its own statement fails.
    const char* expected[] = {
        "SQL ERROR addColumnsIfNotExist servers: ",
        "SQL ERROR addColumnsIfNotExist subscription_info: ",
        "SQL ERROR addColumnsIfNotExist subscription_info: ", "SQL ERROR saveSubscriptionInfo: "};
    // Asserted before the loops, since they read the entries by index.
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].startsWith(expected[i])) << lines[i].toStdString();
    // Only the first three entries are the column changes. They must name the read-only state as
    // the reason, which rules out an ordinary SQL mistake in the migration.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lines[i].contains("readonly")) << lines[i].toStdString();

    // Once the file takes changes again, the next read adds the columns.
    ASSERT_TRUE(QSqlQuery(db).exec("PRAGMA query_only = 0"));
    // A failed attempt must not be remembered as done. This read tries the change again, and the
    // column then shows up through the separate raw connection.
    EXPECT_EQ(awaitTask(servers->getCachedServers("guest")).size(), 2);
    EXPECT_TRUE(columnsOf("servers").contains("is_available"));
}

// A file this version cannot use would fail every read and save for good (an empty server list,
// no connection): it is kept aside as ".corrupt", the tables start empty and take the backend's
// data again.
TEST_F(DatabaseTest, ADamagedFileIsKeptAsideAndAnEmptyDatabaseTakesItsPlace) {
    // A file with enough rows to span many pages, for the truncated case.
    const auto fullFile = [this]() -> QByteArray {
        {
            // The block ends the table object before its connections are closed.
            auto servers = table<SubscriptionServersDatabase>();
            awaitTask(servers->createServersTable());
            QList<ServerModel> many;
            for (int i = 0; i < 300; ++i)
                many << server(QString("Server %1 ").arg(i).repeated(8), QString("l%1").arg(i));
            awaitTask(servers->saveServers("guest", many));
        }
        // Closes the connections before the bytes are read, so that the file on disk is complete
        // and no longer in use.
        DatabaseApp::closeAll();
        QFile full(path());
        EXPECT_TRUE(full.open(QIODevice::ReadOnly));
        return full.readAll();
    };
    // Returns nothing because the ASSERT macros need a void function. Truncate matters: bytes left
    // over from an earlier, longer file would change the case being tested.
    const auto writeFile = [](const QString& name, const QByteArray& bytes) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    };
    // The bytes look random but are the same in every run, since the seed is fixed. The
    // multiplication wraps round, which is defined for unsigned numbers, and the top eight bits
    // are taken because the low bits of such a generator repeat after short periods.
    QByteArray noise(64 * 1024, 0);
    quint32 seed = 12345;
    for (char& byte : noise) byte = char((seed = seed * 1103515245u + 12345u) >> 24);

    // One kind of damaged file. The plant function has to leave the file closed at path(), because
    // the test reads its bytes before any table object opens it.
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases{
        {"random bytes", [&] { writeFile(path(), noise); }},
        {"a text file", [&] { writeFile(path(), "{\"servers\": []}\n"); }},
        {"truncated",
         [&] {
             // fullFile() builds a real database at the same path first. Its first half keeps the
             // SQLite header, so the file looks like a database at the start but lacks pages that
             // it refers to.
             const QByteArray full = fullFile();
             writeFile(path(), full.left(full.size() / 2));
         }},
        {"servers without location",
         [&] {
             raw(
                 {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, "
                  "name TEXT)"});
         }},
        {"subscriptions with other columns",
         [&] { raw({"CREATE TABLE subscription_info (key TEXT, value TEXT)"}); }},
        // Sound files whose servers refuse every save: the list would stay empty for good.
        {"servers with a column no save fills",
         [&] {
             // The column region is NOT NULL and has no default. An INSERT that does not name it
             // fails, so the old row stays readable while new lists are refused.
             raw(
                 {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, "
                  "name TEXT, name_translations TEXT, location TEXT, server_type TEXT, ip TEXT, "
                  "distance INTEGER, speed INTEGER, icon TEXT, is_available INTEGER, "
                  "region TEXT NOT NULL, UNIQUE (account_id, location))",
                  "INSERT INTO servers (account_id, name, location, ip, distance, icon, region) "
                  "VALUES ('guest', 'Old', 'old', '10.0.0.1', 1, 'x', 'eu')"});
         }},
        {"servers as a view",
         [&] {
             // Selecting from the view works, so the file passes as long as it is only read.
             // SQLite refuses inserts and deletes on a view that has no INSTEAD OF trigger.
             raw(
                 {"CREATE TABLE old_servers (id INTEGER PRIMARY KEY, account_id TEXT, name TEXT, "
                  "location TEXT, ip TEXT, distance INTEGER, icon TEXT)",
                  "CREATE VIEW servers AS SELECT * FROM old_servers"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous round's connections before its files are removed. Otherwise the next
        // table object could go on using the old, already deleted database.
        DatabaseApp::closeAll();
        for (const QString& leftover : {path(), path() + ".corrupt"}) QFile::remove(leftover);
        logger.clearHistory();
        c.plant();
        QFile planted(path());
        ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
        // Taken before the first table object touches the file, as the reference for the copy that
        // is kept aside.
        const QByteArray plantedBytes = planted.readAll();
        planted.close();

        auto servers = table<SubscriptionServersDatabase>();
        auto info = table<SubscriptionInfoDatabase>();
        awaitTask(servers->createServersTable());
        awaitTask(info->createSubscriptionInfoTable());
        // Both tables must accept a save right after the replacement, whichever of the two was the
        // damaged one.
        awaitTask(servers->saveServers("guest", {server("Netherlands", "nl")}));
        awaitTask(info->saveSubscriptionInfo("guest", subscription(false)));
        EXPECT_EQ(locations(awaitTask(servers->getCachedServers("guest"))), QStringList({"nl"}));
        EXPECT_TRUE(awaitTask(info->getCachedSubscriptionInfo("guest")).has_value());
        EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();

        QFile aside(path() + ".corrupt");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        // The copy must hold the planted bytes unchanged, with no repair or migration applied
        // before it was put aside.
        EXPECT_EQ(aside.readAll(), plantedBytes);
        const QStringList warnings = testsupport::logMessages(logger, "warning");
        // Two table objects open this path, but the damage may be reported only once. A second
        // warning would mean that the new, empty file had been judged damaged as well.
        ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
        EXPECT_TRUE(warnings[0].contains("kept as " + path() + ".corrupt"))
            << warnings[0].toStdString();

        // The next start finds a sound file and keeps it.
        DatabaseApp::closeAll();
        logger.clearHistory();
        // The temporary table object lives until the end of the whole expression, so it outlasts
        // the task that reads through it.
        EXPECT_EQ(
            locations(awaitTask(table<SubscriptionServersDatabase>()->getCachedServers("guest"))),
            QStringList({"nl"}));
        EXPECT_TRUE(testsupport::logMessages(logger, "warning").isEmpty());
    }
}

// A column of a later version that takes rows without it is no damage: the file and its rows stay.
TEST_F(DatabaseTest, AServersTableWithAnOptionalColumnOfItsOwnIsKept) {
    raw(
        {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name TEXT, "
         "name_translations TEXT, location TEXT, server_type TEXT, ip TEXT, distance INTEGER, "
         "speed INTEGER, icon TEXT, is_available INTEGER, region TEXT NOT NULL DEFAULT 'eu', "
         "note TEXT, UNIQUE (account_id, location))"});
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    awaitTask(servers->saveServers("guest", {server("Netherlands", "nl")}));
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("guest"))), QStringList({"nl"}));
    EXPECT_FALSE(QFile::exists(path() + ".corrupt"));
    // Looks at the whole history and not only at errors, so a warning about setting the file aside
    // would fail the test as well.
    EXPECT_TRUE(logger.history().isEmpty());
}

// The columns of the servers table as this version makes it, without its flag column.
const QString kServerColumns =
    "id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name TEXT, name_translations TEXT, "
    "location TEXT, server_type TEXT, ip TEXT, distance INTEGER, speed INTEGER, icon TEXT, "
    "is_available INTEGER";

// Sound files whose server tables refuse the lists this version saves, whatever the reason: the
// list would never be saved, and with the cache unreadable too no server could be chosen.
TEST_F(DatabaseTest, ServerTablesThatRefuseAListAreCopiedAsideAndMadeAnewOncePerStart) {
    // Leaves the parenthesis open on purpose. A case can add a further column or a CHECK before
    // the unique constraint, whose text then closes the statement.
    const QString plain = "CREATE TABLE servers (" + kServerColumns;
    const QString unique = ", UNIQUE (account_id, location))";
    // Needed by the cases whose trigger guards deletes. A row trigger runs once for each deleted
    // row, so without an old guest row the trigger would not fire and the save would succeed.
    const QString oldRow =
        "INSERT INTO servers (account_id, name, location, ip, distance, icon) VALUES ('guest', "
        "'Old', 'old', '10.0.0.1', 1, 'x')";
    struct Case {
        const char* name;
        QStringList schema;
    };
    // The refusals are of two kinds. RAISE(ABORT), the CHECKs and the STRICT type make a statement
    // fail. RAISE(IGNORE) skips the row while the statement reports success, so these cases cannot
    // be recognised by an SQL error, only by rows that are missing or still there. The CHECK on
    // names wants more than 40 characters, and "Netherlands" has 11.
    const std::vector<Case> cases{
        {"a trigger refusing new rows",
         {plain + unique,
          "CREATE TRIGGER refuse BEFORE INSERT ON servers BEGIN SELECT RAISE(ABORT, 'no new "
          "servers'); END"}},
        {"a trigger refusing deletes",
         {plain + unique, oldRow,
          "CREATE TRIGGER keep BEFORE DELETE ON servers BEGIN SELECT RAISE(ABORT, 'kept'); END"}},
        {"a trigger dropping new rows silently",
         {plain + unique,
          "CREATE TRIGGER drop_new BEFORE INSERT ON servers BEGIN SELECT RAISE(IGNORE); END"}},
        {"a trigger keeping old rows silently",
         {plain + unique, oldRow,
          "CREATE TRIGGER keep BEFORE DELETE ON servers BEGIN SELECT RAISE(IGNORE); END"}},
        {"a check", {plain + ", CHECK (length(name) > 40)" + unique}},
        {"a strict table of other types",
         {"CREATE TABLE servers (id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT, name "
          "INTEGER, name_translations TEXT, location TEXT, server_type TEXT, ip TEXT, distance "
          "INTEGER, speed INTEGER, icon TEXT, is_available INTEGER, UNIQUE (account_id, "
          "location)) STRICT"}},
        {"flags with a check",
         {plain + ", flag_id INTEGER" + unique,
          "CREATE TABLE server_flags (id INTEGER PRIMARY KEY, icon TEXT NOT NULL, CHECK "
          "(length(icon) < 5))"}},
    };
    const QList<ServerModel> list = {server("Netherlands", "nl"), server("Germany", "de")};
    // Each round is a first start with the refusing tables, followed by a second start on the
    // tables that were made anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseApp::closeAll();
        for (const QString& leftover : {path(), path() + ".corrupt"}) QFile::remove(leftover);
        logger.clearHistory();
        raw(c.schema);

        auto servers = table<SubscriptionServersDatabase>();
        auto info = table<SubscriptionInfoDatabase>();
        awaitTask(servers->createServersTable());
        awaitTask(info->createSubscriptionInfoTable());
        // Saved before the server list, so that the later read can show whether this row survived
        // when the server tables were replaced.
        awaitTask(info->saveSubscriptionInfo("guest", subscription(false)));
        awaitTask(servers->saveServers("guest", list));
        // The list must be exactly the new one. An "old" row kept by a silent trigger would show
        // up here.
        EXPECT_EQ(locations(awaitTask(servers->getCachedServers("guest"))),
                  QStringList({"nl", "de"}));
        EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
        // Only the server tables start afresh: the rest of the file stays.
        EXPECT_TRUE(awaitTask(info->getCachedSubscriptionInfo("guest")).has_value());
        const QStringList warnings = testsupport::logMessages(logger, "warning");
        // One warning and no error: from the caller's side the save succeeded, and only the log
        // tells that the tables were replaced.
        ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
        EXPECT_TRUE(warnings[0].contains("kept as " + path() + ".corrupt"))
            << warnings[0].toStdString();
        EXPECT_TRUE(QFile::exists(path() + ".corrupt"));

        // The next start keeps the sound tables.
        DatabaseApp::closeAll();
        logger.clearHistory();
        auto next = table<SubscriptionServersDatabase>();
        awaitTask(next->createServersTable());
        awaitTask(next->saveServers("guest", {server("France", "fr")}));
        EXPECT_EQ(locations(awaitTask(next->getCachedServers("guest"))), QStringList({"fr"}));
        // Nothing at all may be logged in this start. Setting the tables aside on every start
        // would lose the cached list each time.
        EXPECT_TRUE(logger.history().isEmpty())
            << storagetest::messages(logger).join("\n").toStdString();
    }

    // Tables that refuse again in the same start are not set aside a second time: the save
    // fails as any other. The next start may set them aside once more.
    raw(
        {"CREATE TRIGGER refuse BEFORE INSERT ON servers BEGIN SELECT RAISE(ABORT, 'again'); "
         "END"});
    // Counts as a new start, so the refusal that the trigger causes may be answered once more by
    // setting the tables aside.
    DatabaseApp::closeAll();
    QFile::remove(path() + ".corrupt");
    logger.clearHistory();
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->saveServers("guest", list));
    ASSERT_TRUE(QFile::exists(path() + ".corrupt"));
    // Removed so that its absence at the end proves that no second copy was made.
    QFile::remove(path() + ".corrupt");
    // The same trigger name can be used again only because the replacement of the table took the
    // first trigger with it. If the old table were still there, this CREATE would fail and raw()
    // would report it.
    raw(
        {"CREATE TRIGGER refuse BEFORE INSERT ON servers BEGIN SELECT RAISE(ABORT, 'again'); "
         "END"});
    EXPECT_THROW(awaitTask(servers->saveServers("guest", {server("France", "fr")})), SqlError);
    EXPECT_FALSE(QFile::exists(path() + ".corrupt"));
    // Still the warning of the first replacement. The second refusal adds an error entry instead.
    EXPECT_EQ(testsupport::logMessages(logger, "warning").size(), 1);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains("again")) << errors()[0].toStdString();
    // The failed save was undone, so the list saved just before it is still complete.
    EXPECT_EQ(locations(awaitTask(servers->getCachedServers("guest"))), QStringList({"nl", "de"}));
}

// A flag picture the size of a real one (some kilobytes of Base64), a new text on every call.
QString picture(int flag) {
    // For a one-digit flag the piece is 17 characters long, and 300 repeats make 5,100 characters.
    // Different numbers give different texts of the same length.
    return QString("PHN2ZyB4bWxucz0i%1").arg(flag).repeated(300);
}

// Every row used to carry its whole flag: 10,000 servers made a file of over 200 MB that kept
// its size after a short list replaced them, and reading them back held a copy per row.
TEST_F(DatabaseTest, EachFlagIsStoredOnceAndAShorterListGivesTheSpaceBack) {
    // Saves a long list with four pictures, then a short one with two others, and measures the
    // file after each. A second account holds on to one of the first four pictures throughout.
    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    QList<ServerModel> many;
    for (int i = 0; i < 2000; ++i) {
        ServerModel s = server(QString("Server %1 ").arg(i).repeated(4), QString("l%1").arg(i));
        // Server i shows flag i % 4, so each picture is shared by 500 of the 2,000 rows.
        s.icon = picture(i % 4);
        many << s;
    }
    awaitTask(servers->saveServers("guest", many));
    // The other account uses flag 0, which the guest's short list will no longer contain.
    ServerModel shared = server("Germany", "de");
    shared.icon = picture(0);
    awaitTask(servers->saveServers("account-1", {shared}));
    // One copy per row would come to 2,000 times 5,100, or 10,200,000 characters. The file must
    // stay below a fifth of that, 2,040,000 bytes, which is possible only if the rows share their
    // pictures.
    const qint64 pictures = qint64(many.size()) * picture(0).size();
    EXPECT_LT(QFileInfo(path()).size(), pictures / 5);

    const QList<ServerModel> cached = awaitTask(servers->getCachedServers("guest"));
    ASSERT_EQ(cached.size(), many.size());
    // The content is checked for every row. The address check after it uses rows 0 and 4, which
    // both show flag 0: equal addresses mean one shared QString buffer, since picture() makes a
    // new text on each call.
    for (int i = 0; i < cached.size(); ++i) ASSERT_EQ(cached[i].icon, picture(i % 4)) << i;
    // Rows of one flag share its one text.
    EXPECT_EQ(cached[0].icon.constData(), cached[4].icon.constData());

    // A short list: the file gives the space of the long one back.
    QList<ServerModel> few;
    for (int i = 0; i < 6; ++i) {
        ServerModel s = server(QString("Server %1").arg(i), QString("l%1").arg(i));
        // Flags 5 and 6 are new, so flags 1 to 3 lose their last user with this save. Server 1
        // gets flag 6.
        s.icon = picture(5 + i % 2);
        few << s;
    }
    awaitTask(servers->saveServers("guest", few));
    // Measured while the database is still open. Deleting rows alone would not be enough, because
    // SQLite keeps freed pages inside the file until it is compacted. Three pictures of 5,100
    // characters remain, far below the limit of 131,072 bytes.
    EXPECT_LT(QFileInfo(path()).size(), 128 * 1024);
    const QList<ServerModel> after = awaitTask(servers->getCachedServers("guest"));
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after[1].icon, picture(6));
    // A flag another account's list still shows stays.
    EXPECT_EQ(awaitTask(servers->getCachedServers("account-1")).value(0).icon, picture(0));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// Rows of earlier versions hold their picture themselves: it moves to the flags when the file
// is opened, and the list stays. Such a row saved later by an earlier version still reads, and an
// earlier version still finds a text in every row's "icon".
TEST_F(DatabaseTest, PicturesInRowsOfEarlierVersionsMoveIntoTheFlags) {
    // BEGIN and the later COMMIT put the 600 inserts into one transaction. Otherwise SQLite would
    // commit, and write to disk, after each of them.
    QStringList schema = {
        "BEGIN", "CREATE TABLE servers (" + kServerColumns + ", UNIQUE (account_id, location))"};
    // The number fills all three %1 places: the name, the location and the distance. The picture
    // goes in last, as %2.
    for (int i = 0; i < 600; ++i)
        schema << QString(
                      "INSERT INTO servers (account_id, name, location, ip, distance, icon) "
                      "VALUES ('guest', 'Server %1', 'l%1', '10.0.0.1', %1, '%2')")
                      .arg(i)
                      .arg(picture(i % 3));
    raw(schema << "COMMIT");
    // Taken after raw() has closed its connection and before the migration, as the size to compare
    // with.
    const qint64 before = QFileInfo(path()).size();

    auto servers = table<SubscriptionServersDatabase>();
    awaitTask(servers->createServersTable());
    // Creating the table is enough to move the pictures. The 600 rows carried 3,060,000
    // characters, while the three different pictures need 15,300, so a tenth of the old size
    // leaves ample room.
    EXPECT_LT(QFileInfo(path()).size(), before / 10);
    const QList<ServerModel> cached = awaitTask(servers->getCachedServers("guest"));
    ASSERT_EQ(cached.size(), 600);
    for (int i = 0; i < cached.size(); ++i) {
        ASSERT_EQ(cached[i].name, QString("Server %1").arg(i));
        ASSERT_EQ(cached[i].icon, picture(i % 3)) << i;
    }
    // Also catches NULL, for which typeof gives 'null'. The moved pictures must leave some text in
    // the column, even if it is an empty one.
    EXPECT_EQ(column("SELECT COUNT(*) FROM servers WHERE typeof(icon) <> 'text'"),
              QStringList({"0"}));

    raw(
        {"INSERT INTO servers (account_id, name, location, ip, distance, icon) VALUES "
         "('earlier', 'Old', 'old', '10.0.0.1', 1, '" +
         picture(7) + "')"});
    // This row was added after the migration had run, without a flag_id and with its picture in
    // the row itself. It must be readable at once, in the same start.
    EXPECT_EQ(awaitTask(servers->getCachedServers("earlier")).value(0).icon, picture(7));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

// The folder "missing" does not exist. SQLite creates a missing file but not a missing folder, so
// opening fails.
TEST_F(DatabaseTest, AnUnopenableFileReachesTheCallerExceptInTheApplicationTables) {
    auto config =
        std::make_unique<ServersConfigDatabase>(logger, dir.filePath("missing/app_database.db"));
    // The configuration table passes the failure to its caller and logs nothing, so handling it is
    // the caller's task.
    EXPECT_THROW(awaitTask(config->saveServerConfig("de1", "{}")), SqlError);
    EXPECT_TRUE(errors().isEmpty());

    auto apps =
        std::make_unique<AppExceptionsDatabase>(logger, dir.filePath("missing/app_database.db"));
    // Must complete without throwing. For the application tables, the log entry checked next is
    // the only sign of the failure.
    awaitTask(apps->createAppExceptionsTable());
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith("SQL ERROR createAppExceptionsTable: cannot open"))
        << errors()[0].toStdString();
}

// Runs the same migration twice, with a working column rename and with a failing one. In both
// rounds the saved application must be readable under its new column.
TEST_F(DatabaseTest, ApplicationTablesOfEarlierVersionsGetTheIdentifierColumn) {
    for (bool renameFails : {false, true}) {
        SCOPED_TRACE(renameFails);
        DatabaseApp::closeAll();
        QFile::remove(path());
        QStringList schema;
        // Both tables get the same old form with an exe column. The outbound text differs by
        // table, so a mix-up between the two would be seen when the rows are read.
        for (QString table : {"app_exceptions_direct", "app_exceptions_proxy"}) {
            schema << "CREATE TABLE " + table +
                          " (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, exe TEXT, outbound "
                          "TEXT, icon TEXT)";
            schema << "INSERT INTO " + table +
                          " (name, exe, outbound, icon) VALUES ('Browser', 'browser.exe', '" +
                          (table.endsWith("proxy") ? "proxy" : "direct") + "', 'aWNvbg==')";
        }
        // A schema that SQLite cannot re-check makes the column rename fail, as on an SQLite
        // without RENAME COLUMN.
        if (renameFails) schema << "CREATE VIEW broken AS SELECT exe FROM gone";
        // The broken view is planted along with the tables, before the first table object opens
        // the file.
        raw(schema);

        auto apps = table<AppExceptionsDatabase>();
        awaitTask(apps->createAppExceptionsTable());
        EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
        for (ExceptionOutboundType outbound :
             {ExceptionOutboundType::direct, ExceptionOutboundType::proxy}) {
            const QString table = AppExceptionsDatabase::tableFor(outbound);
            EXPECT_TRUE(columnsOf(table).contains("app_identifier"));
            // Shows which way was taken. A rename makes exe disappear. After a failed rename exe
            // stays, and app_identifier stands beside it with the values copied over.
            EXPECT_EQ(columnsOf(table).contains("exe"), renameFails);
            const QList<AppExceptionModel> saved = awaitTask(apps->getSavedApps(outbound));
            ASSERT_EQ(saved.size(), 1);
            // In the round with the failing rename this proves the copy: a column that was merely
            // added would hold no value.
            EXPECT_EQ(saved[0].appIdentifier, "browser.exe");
            EXPECT_EQ(saved[0].outbound, outbound);
            EXPECT_EQ(saved[0].iconBytes, QByteArray("icon"));
        }
    }
}

// Fills the proxied and the direct list with overlapping entries, and checks that removing and
// clearing work on the one named list only.
TEST_F(DatabaseTest, ApplicationListsAreSeparate) {
    auto apps = table<AppExceptionsDatabase>();
    awaitTask(apps->createAppExceptionsTable());
    AppExceptionModel browser{
        .name = "Browser", .appIdentifier = "browser.exe", .iconBytes = "png"};
    const AppExceptionModel game{.name = "Game", .appIdentifier = "game.exe", .iconBytes = "png"};
    awaitTask(apps->saveAppException(browser, ExceptionOutboundType::proxy));
    awaitTask(
        apps->saveAppException(browser, ExceptionOutboundType::proxy));  // a second row, as before
    awaitTask(apps->saveAppException(game, ExceptionOutboundType::proxy));
    awaitTask(apps->saveAppException(browser, ExceptionOutboundType::direct));
    // Two rows for the browser and one for the game. Saving the same application again adds a row,
    // so callers must not rely on the table to refuse duplicates.
    EXPECT_EQ(awaitTask(apps->getSavedApps(ExceptionOutboundType::proxy)).size(), 3);

    // Removal goes by identifier, so this one call takes both browser rows out of the proxied
    // list. The direct list keeps its own.
    awaitTask(apps->removeAppException("browser.exe", ExceptionOutboundType::proxy));
    EXPECT_EQ(awaitTask(apps->getSavedApps(ExceptionOutboundType::proxy)),
              QList<AppExceptionModel>({game}));
    EXPECT_EQ(awaitTask(apps->getSavedApps(ExceptionOutboundType::direct)),
              QList<AppExceptionModel>({browser}));

    awaitTask(apps->clearData(ExceptionOutboundType::proxy));
    EXPECT_TRUE(awaitTask(apps->getSavedApps(ExceptionOutboundType::proxy)).isEmpty());
    // A save after clearing shows that only the rows were deleted and the table is still usable.
    awaitTask(apps->saveAppException(game, ExceptionOutboundType::proxy));
    EXPECT_EQ(awaitTask(apps->getSavedApps(ExceptionOutboundType::proxy)).size(), 1);
    EXPECT_EQ(awaitTask(apps->getSavedApps(ExceptionOutboundType::direct)).size(), 1);
}

TEST_F(DatabaseTest, ConfigurationsAndOwnDnsServers) {
    auto config = table<ServersConfigDatabase>();
    awaitTask(config->createServerConfigTable());
    // A server without a saved configuration gives an empty optional, not an empty string or an
    // error.
    EXPECT_EQ(awaitTask(config->getServerConfig("de1")), std::nullopt);
    awaitTask(config->saveServerConfig("de1", "{\"v\":1}"));
    // The second save for the same name replaces the first. The row count below confirms that no
    // outdated row is left behind.
    awaitTask(config->saveServerConfig("de1", "{\"v\":2}"));
    EXPECT_EQ(awaitTask(config->getServerConfig("de1")), QString("{\"v\":2}"));
    EXPECT_EQ(rows("SELECT * FROM servers_config").size(), 1);

    auto dns = table<DnsCustomServersDatabase>();
    awaitTask(dns->createDnsServersTable());
    // The save returns the id of the new row. The list carries the same id, and it is the key for
    // removing the entry later.
    const qint64 first = awaitTask(dns->saveCustomDnsServer("Home", "192.168.1.1"));
    const qint64 second = awaitTask(dns->saveCustomDnsServer("Office", "10.1.1.1"));
    EXPECT_NE(first, second);
    QList<DnsInfoModel> entries = awaitTask(dns->getCustomDnsServers());
    ASSERT_EQ(entries.size(), 2);
    // The entries come back in the order in which they were saved.
    EXPECT_EQ(entries[0].id, first);
    EXPECT_EQ(entries[0].title, "Home");
    EXPECT_EQ(entries[0].type, DnsServerType::custom);
    EXPECT_EQ(entries[0].serverList, QStringList({"192.168.1.1"}));
    EXPECT_FALSE(entries[0].description);

    // Removing by id takes out just the one entry, and the other keeps its id.
    awaitTask(dns->removeCustomDnsServer(first));
    entries = awaitTask(dns->getCustomDnsServers());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id, second);
}

}  // namespace

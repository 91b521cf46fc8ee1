#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <limits>
#include <memory>

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/json_file_preference_store.h"
#include "file_size_limit.h"
#include "log_lines.h"
#include "no_free_descriptors.h"
#include "seam_guard.h"

namespace {

class JsonFilePreferenceStoreTest : public ::testing::Test {
protected:
    JsonFilePreferenceStoreTest() { seams.use<AppLogger>(logger); }

    QString path() const { return dir.filePath(QStringLiteral("prefs/preferences.json")); }
    std::unique_ptr<JsonFilePreferenceStore> open() {
        return std::make_unique<JsonFilePreferenceStore>(path());
    }
    void put(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    static QByteArray bytesOf(const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) return "<missing>";
        return in.readAll();
    }
    // Every file of the store's folder, temporary ones included.
    QStringList folder() const {
        return QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files, QDir::Name);
    }
    QStringList warnings() const { return testsupport::logMessages(logger, "warning"); }

    QTemporaryDir dir;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    testsupport::SeamGuard seams;
};

TEST_F(JsonFilePreferenceStoreTest, EveryTypeSurvivesARestartAndKeepsItsType) {
    const qint64 big = std::numeric_limits<qint64>::max();  // beyond what a JSON double holds
    const QStringList list = {QStringLiteral("https://a.example"), QString(),
                              QStringLiteral("Швейцария")};
    {
        auto store = open();
        ASSERT_TRUE(store->setBool("flag", false));
        ASSERT_TRUE(store->setInt("big", big));
        ASSERT_TRUE(store->setInt("negative", -5));
        ASSERT_TRUE(store->setDouble("real", 0.1));
        ASSERT_TRUE(store->setString("text", QStringLiteral("{\"name\":\"Привет\"}")));
        ASSERT_TRUE(store->setString("empty", QString()));
        ASSERT_TRUE(store->setStringList("list", list));
        ASSERT_TRUE(store->setStringList("empty_list", {}));
        // Read back at once, before any restart.
        EXPECT_EQ(store->getInt("big"), big);
    }
    auto store = open();
    EXPECT_EQ(store->getBool("flag"), false);
    EXPECT_EQ(store->getInt("big"), big);
    EXPECT_EQ(store->getInt("negative"), -5);
    EXPECT_EQ(store->getDouble("real"), 0.1);
    EXPECT_EQ(store->getString("text"), QStringLiteral("{\"name\":\"Привет\"}"));
    EXPECT_EQ(store->getString("empty"), QString(""));
    EXPECT_EQ(store->getStringList("list"), list);
    EXPECT_EQ(store->getStringList("empty_list"), QStringList());

    // A key read as another type than it holds gives nothing; "5" is no integer, 1 no bool.
    ASSERT_TRUE(store->setString("digits", "5"));
    EXPECT_EQ(store->getInt("digits"), std::nullopt);
    EXPECT_EQ(store->getBool("negative"), std::nullopt);
    EXPECT_EQ(store->getString("flag"), std::nullopt);
    EXPECT_EQ(store->getDouble("big"), std::nullopt);
    EXPECT_EQ(store->getString("missing"), std::nullopt);
}

TEST_F(JsonFilePreferenceStoreTest, RemovalAndOverwriteSurviveARestart) {
    {
        auto store = open();
        store->setInt("count", 1);
        store->setString("gone", "x");
        store->setInt("count", 2);
        ASSERT_TRUE(store->remove("gone"));
        EXPECT_FALSE(store->containsKey("gone"));
        EXPECT_TRUE(store->remove("never_there"));
    }
    auto store = open();
    EXPECT_EQ(store->getInt("count"), 2);
    EXPECT_FALSE(store->containsKey("gone"));
}

TEST_F(JsonFilePreferenceStoreTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "{\"format\": 1, \"values\": {\"launch_count\": ");  // cut off by a crash of another writer
    file.close();

    auto store = open();
    EXPECT_FALSE(store->containsKey("launch_count"));
    ASSERT_TRUE(store->setInt("launch_count", 1));
    QFile aside(path() + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_TRUE(aside.readAll().startsWith("{\"format\": 1"));
    EXPECT_EQ(open()->getInt("launch_count"), 1);
}

TEST_F(JsonFilePreferenceStoreTest, AWriteThatCannotReachTheDiskIsReportedAndNotShown) {
    // The store's folder is a plain file, so nothing can be written below it.
    QFile blocker(dir.filePath("prefs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto store = open();
    EXPECT_FALSE(store->setBool("is_kill_switch_enabled", true));
    EXPECT_EQ(store->getBool("is_kill_switch_enabled"), std::nullopt);
}

// A file that exists but cannot be read (no permission; on Windows, held by a scanner) says
// nothing about the user's values: starting empty and writing would replace them all, the
// device's id included, on every start. A damaged file that cannot be moved aside is the same.
TEST_F(JsonFilePreferenceStoreTest, AFileThatCannotBeReadIsLeftAsItIsAndTheRunKeepsValuesInMemory) {
    struct Case {
        const char* what;
        bool damaged;  // else the system refuses to open it
        QString warning;
    };
    const Case cases[] = {
        {"refused by the system", false, "preferences: cannot read " + path() + ": "},
        {"damaged, with no room aside", true,
         "preferences: " + path() + " is not readable and cannot be kept aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        logger.clearHistory();
        {
            auto store = open();
            ASSERT_TRUE(store->setString("device_id", "device-1"));
            ASSERT_TRUE(store->setInt("launch_count", 41));
            ASSERT_TRUE(store->setBool("is_kill_switch_enabled", true));
            ASSERT_TRUE(store->setString("language", "ru"));
            ASSERT_TRUE(store->setStringList("cached", {"https://a.example"}));
        }
        if (c.damaged) {
            put(path(), bytesOf(path()).left(40));  // cut off
            // The name the damaged file would be kept under is taken by a folder.
            put(path() + ".corrupt/keep", "x");
        }
        const QByteArray before = bytesOf(path());
        const QStringList filesBefore = folder();
        logger.clearHistory();

        std::unique_ptr<JsonFilePreferenceStore> store;
        if (c.damaged) {
            store = open();
        } else {
            testsupport::NoFreeDescriptors refused;
            store = open();
        }
        ASSERT_EQ(warnings().size(), 1);
        EXPECT_TRUE(warnings()[0].startsWith(c.warning)) << warnings()[0].toStdString();
        EXPECT_TRUE(warnings()[0].contains("the file is left as it is"));

        // Defaults, and this run's changes held for the run.
        EXPECT_EQ(store->getString("device_id"), std::nullopt);
        EXPECT_EQ(store->getInt("launch_count"), std::nullopt);
        EXPECT_TRUE(store->setString("device_id", "device-2"));
        EXPECT_TRUE(store->setInt("launch_count", 1));
        EXPECT_TRUE(store->setBool("is_kill_switch_enabled", false));
        EXPECT_EQ(store->getString("device_id"), QString("device-2"));
        EXPECT_EQ(store->getInt("launch_count"), 1);
        EXPECT_TRUE(store->remove("launch_count"));
        EXPECT_FALSE(store->containsKey("launch_count"));

        // Nothing reached the folder: no new file, no temporary one, no copy aside.
        EXPECT_EQ(bytesOf(path()), before);
        EXPECT_EQ(folder(), filesBefore);
        EXPECT_EQ(warnings().size(), 1);
        if (c.damaged) {
            QDir(path() + ".corrupt").removeRecursively();
            continue;
        }

        // Once the file can be read again, every value is there.
        auto later = open();
        EXPECT_EQ(later->getString("device_id"), QString("device-1"));
        EXPECT_EQ(later->getInt("launch_count"), 41);
        EXPECT_EQ(later->getBool("is_kill_switch_enabled"), true);
        EXPECT_EQ(later->getString("language"), QString("ru"));
        EXPECT_EQ(later->getStringList("cached"), QStringList{"https://a.example"});
    }
}

// A valid file with "value" padded to `total` bytes.
QByteArray paddedFile(qint64 total) {
    const QByteArray head =
        R"({"format": 1, "values": {"launch_count": {"type": "int", "value": "7"}, )"
        R"("unknown": {"type": "string", "value": ")";
    const QByteArray end = R"("}}})";
    return head + QByteArray(total - head.size() - end.size(), 'x') + end;
}

// Every change rewrites the whole file with a sync: a huge file would cost every start and
// every toggle. A file past the bound is kept aside whole; one at the bound is read.
TEST_F(JsonFilePreferenceStoreTest, AFileLargerThanTheBoundIsKeptAsideAndOneAtTheBoundIsRead) {
    const qint64 bound = JsonFilePreferenceStore::kMaxFileBytes;
    struct Case {
        const char* what;
        qint64 size;
        bool read;
    };
    const Case cases[] = {
        {"at the bound", bound, true},
        {"one byte past it", bound + 1, false},
        {"eight times it", 8 * bound, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        QFile::remove(path() + ".too_large");
        logger.clearHistory();
        const QByteArray bytes = paddedFile(c.size);
        ASSERT_EQ(bytes.size(), c.size);
        put(path(), bytes);

        auto store = open();
        if (c.read) {
            EXPECT_EQ(store->getInt("launch_count"), 7);
            EXPECT_EQ(store->getString("unknown").value_or(QString()).size(), bytes.count('x'));
            EXPECT_TRUE(warnings().isEmpty());
            EXPECT_FALSE(QFile::exists(path() + ".too_large"));
            continue;
        }
        // What the program wrote is taken over into a new file; the value that made the file
        // so large stays in the copy kept aside.
        EXPECT_EQ(store->getInt("launch_count"), 7);
        EXPECT_FALSE(store->containsKey("unknown"));
        EXPECT_EQ(bytesOf(path() + ".too_large"), bytes);
        EXPECT_EQ(warnings(),
                  (QStringList{QStringLiteral("preferences: %1 is larger than %2 bytes, kept as "
                                              "%1.too_large; taking over the values that fit")
                                   .arg(path())
                                   .arg(bound),
                               "preferences: left out of the new file: 1 value(s) too large to "
                               "keep (\"unknown\"), 0 unreadable"}));
        EXPECT_LT(QFileInfo(path()).size(), 1000);
        EXPECT_EQ(open()->getInt("launch_count"), 7);
        ASSERT_TRUE(store->setInt("launch_count", 8));
        EXPECT_EQ(open()->getInt("launch_count"), 8);
    }
}

// A file past the bound made of many values: the small ones are taken over while the new file
// fits the bound, the largest are left out; one past the largest size read is kept aside whole.
TEST_F(JsonFilePreferenceStoreTest, ManyValuesPastTheBoundAreTakenOverSmallestFirst) {
    QJsonObject values;
    values["device_id"] = QJsonObject{{"type", "string"}, {"value", "dev-1"}};
    const QString mid(40 * 1024, QLatin1Char('m'));
    for (int i = 0; i < 40; ++i)
        values[QString("cache_%1").arg(i, 2, 10, QLatin1Char('0'))] =
            QJsonObject{{"type", "string"}, {"value", mid}};
    put(path(), QJsonDocument(QJsonObject{{"format", 1}, {"values", values}}).toJson());
    ASSERT_GT(QFileInfo(path()).size(), JsonFilePreferenceStore::kMaxFileBytes);

    auto store = open();
    EXPECT_EQ(store->getString("device_id"), "dev-1");
    int kept = 0;
    for (int i = 0; i < 40; ++i)
        kept += store->containsKey(QString("cache_%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 40);
    EXPECT_LE(QFileInfo(path()).size(), JsonFilePreferenceStore::kMaxFileBytes);
    EXPECT_EQ(open()->getString("device_id"), "dev-1");
}

// On a full disk the new file cannot be written: the large one goes back where it was, so
// the next start finds every value again, and this run holds the taken-over values in memory.
TEST_F(JsonFilePreferenceStoreTest, ATakeOverThatCannotBeWrittenPutsTheFileBack) {
    const QByteArray bytes = paddedFile(2 * JsonFilePreferenceStore::kMaxFileBytes);
    put(path(), bytes);
    std::unique_ptr<JsonFilePreferenceStore> store;
    {
        testsupport::FileSizeLimit full(64);
        store = open();
    }
    EXPECT_EQ(store->getInt("launch_count"), 7);
    EXPECT_EQ(bytesOf(path()), bytes);
    EXPECT_FALSE(QFile::exists(path() + ".too_large"));
    EXPECT_TRUE(testsupport::logged(logger, "preferences: the new " + path() +
                                                " could not be written; the original is put back"));
    // Nothing this run changes goes over it.
    EXPECT_TRUE(store->setInt("launch_count", 8));
    EXPECT_EQ(store->getInt("launch_count"), 8);
    EXPECT_EQ(bytesOf(path()), bytes);
}

// The store never writes a file that the next start would keep aside.
TEST_F(JsonFilePreferenceStoreTest, AChangeThatWouldGrowTheFilePastTheBoundIsNotSaved) {
    auto store = open();
    ASSERT_TRUE(store->setInt("launch_count", 3));
    const QByteArray before = bytesOf(path());

    const QString huge(JsonFilePreferenceStore::kMaxFileBytes, QLatin1Char('x'));
    EXPECT_FALSE(store->setString("cached", huge));
    EXPECT_FALSE(store->containsKey("cached"));
    EXPECT_EQ(bytesOf(path()), before);
    EXPECT_TRUE(
        testsupport::logged(logger, "preferences: not saved: " + path() + " would be larger than"));

    // What fits is still saved.
    EXPECT_TRUE(store->setString("cached", huge.left(1000)));
    EXPECT_EQ(open()->getString("cached"), huge.left(1000));
    EXPECT_EQ(open()->getInt("launch_count"), 3);
}

// The keys these tests treat as the program's own.
const QSet<QString> kOwnKeys{"launch_count", "account_id"};

// A preference file of `count` string values of `length` characters under keys the program does
// not use, and one value of its own.
QByteArray fileOfUnknownValues(int count, int length) {
    QJsonObject values;
    values["launch_count"] = QJsonObject{{"type", "int"}, {"value", "7"}};
    for (int i = 0; i < count; ++i)
        values[QString("other_%1").arg(i, 5, 10, QLatin1Char('0'))] =
            QJsonObject{{"type", "string"}, {"value", QString(length, QLatin1Char('a' + i % 26))}};
    return QJsonDocument(QJsonObject{{"format", 1}, {"values", values}}).toJson();
}

// A sign-in's token: about what the program keeps under its account's id.
const QString kToken = QString("acc_") + QString(2000, QLatin1Char('t'));

// A file past the bound made of many values the program does not use: what is taken over is
// weighed by the file it makes, leaves room for the program's values, and the next start reads
// it; a sign-in afterwards is kept on disk, on this start and the next.
TEST_F(JsonFilePreferenceStoreTest, ATakeOverFitsItsFileAndLeavesRoomForTheProgramsValues) {
    struct Case {
        const char* what;
        int count;
        int length;
    };
    const Case cases[] = {
        {"15,000 small values", 15000, 1},
        {"1,500 values of 700 characters", 1500, 700},
        {"1,100 values of 1,000 characters", 1100, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path());
        QFile::remove(path() + ".too_large");
        logger.clearHistory();
        const QByteArray bytes = fileOfUnknownValues(c.count, c.length);
        ASSERT_GT(bytes.size(), JsonFilePreferenceStore::kMaxFileBytes);
        put(path(), bytes);

        JsonFilePreferenceStore store(path(), kOwnKeys);
        EXPECT_EQ(store.getInt("launch_count"), 7);
        EXPECT_EQ(bytesOf(path() + ".too_large"), bytes);
        EXPECT_LE(QFileInfo(path()).size(), JsonFilePreferenceStore::kMaxTakenOverBytes);
        EXPECT_TRUE(store.containsKey("other_00000"));
        ASSERT_TRUE(store.setString("account_id", kToken));
        EXPECT_FALSE(testsupport::logged(logger, "could not be written"));

        // Every value the store holds is the file's: the next start reads them all.
        JsonFilePreferenceStore next(path(), kOwnKeys);
        EXPECT_EQ(next.getString("account_id"), kToken);
        EXPECT_EQ(next.getInt("launch_count"), 7);
        EXPECT_TRUE(next.containsKey("other_00000"));
        EXPECT_FALSE(QFileInfo::exists(path() + ".too_large") &&
                     bytesOf(path() + ".too_large") != bytes);
        ASSERT_TRUE(next.setString("account_id", kToken + "2"));
        EXPECT_EQ(JsonFilePreferenceStore(path(), kOwnKeys).getString("account_id"), kToken + "2");
    }
}

// A file within the bound but full of values the program does not use: a value of the
// program's own is kept, the largest of the others left out to make room; a value under
// another key is still refused when it does not fit.
TEST_F(JsonFilePreferenceStoreTest, TheProgramsOwnValueIsNeverRefusedForValuesItDoesNotUse) {
    QJsonObject values;
    values["launch_count"] = QJsonObject{{"type", "int"}, {"value", "7"}};
    values["other_small"] = QJsonObject{{"type", "string"}, {"value", "kept"}};
    for (int i = 0; i < 100; ++i)
        values[QString("other_%1").arg(i, 3, 10, QLatin1Char('0'))] =
            QJsonObject{{"type", "string"}, {"value", QString(10000 + i, QLatin1Char('x'))}};
    // The largest, sized so that the file ends 1,000 bytes short of the bound.
    const auto withLargest = [&](qint64 length) {
        values["other_large"] =
            QJsonObject{{"type", "string"}, {"value", QString(length, QLatin1Char('l'))}};
        return QJsonDocument(QJsonObject{{"format", 1}, {"values", values}}).toJson();
    };
    const qint64 target = JsonFilePreferenceStore::kMaxFileBytes - 1000;
    const QByteArray bytes = withLargest(20000 + target - withLargest(20000).size());
    ASSERT_EQ(bytes.size(), target);
    put(path(), bytes);

    JsonFilePreferenceStore store(path(), kOwnKeys);
    EXPECT_FALSE(store.setString("other_new", QString(20000, QLatin1Char('n'))));
    EXPECT_EQ(bytesOf(path()), bytes);

    ASSERT_TRUE(store.setString("account_id", kToken));
    EXPECT_LE(QFileInfo(path()).size(), JsonFilePreferenceStore::kMaxFileBytes);
    // The largest went, and only it.
    EXPECT_FALSE(store.containsKey("other_large"));
    EXPECT_TRUE(store.containsKey("other_099"));
    EXPECT_EQ(store.getString("other_small"), "kept");
    EXPECT_TRUE(testsupport::logged(
        logger,
        "preferences: to keep \"account_id\", left out 1 value(s) the program does not "
        "use: \"other_large\""));

    JsonFilePreferenceStore next(path(), kOwnKeys);
    EXPECT_EQ(next.getString("account_id"), kToken);
    EXPECT_EQ(next.getInt("launch_count"), 7);
    EXPECT_FALSE(next.containsKey("other_large"));
    // One of the program's own larger than the whole bound is still refused.
    EXPECT_FALSE(next.setString("account_id",
                                QString(JsonFilePreferenceStore::kMaxFileBytes, QLatin1Char('t'))));
    EXPECT_EQ(JsonFilePreferenceStore(path(), kOwnKeys).getString("account_id"), kToken);
}

}  // namespace

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <memory>

#include "data/datasource/local/prefs/json_file_preference_store.h"

namespace {

class JsonFilePreferenceStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("prefs/preferences.json")); }
    std::unique_ptr<JsonFilePreferenceStore> open() {
        return std::make_unique<JsonFilePreferenceStore>(path());
    }

    QTemporaryDir dir;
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

}  // namespace

/*
 * Checks secret storage against real files in temporary directories: what is kept, with which
 * permissions, and what happens when the file is damaged or the keyring does not answer. A restart
 * is played by opening a second store on the same path, so its answers have to come from the disk.
 * The fallback tests put a fake keyring in front of a file store and steer it with flags, then
 * look at the keyring's values, the file and the log to see which side took the secret.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "await_task.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "log_lines.h"
#include "seam_guard.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/secure/fallback_secure_store.h"
#include "data/datasource/local/secure/file_secure_store.h"
#include "in_memory_secure_store.h"

using testsupport::awaitTask;

namespace {

// Gives 0 when the path cannot be read, so a file that was never made fails a comparison with
// 0600. The mask drops the file type bits: a regular file's 0100600 becomes 0600.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

TEST(FileSecureStoreTest, KeepsSecretsInAnOwnerOnlyFileAcrossRestarts) {
    QTemporaryDir dir;
    // The "app" folder does not exist in a fresh temporary directory, so the first write has to
    // create it too.
    const QString path = dir.filePath("app/secrets.json");
    {
        FileSecureStore store(path);
        EXPECT_EQ(awaitTask(store.read("created_inboxes_params")), std::nullopt);
        awaitTask(store.write("created_inboxes_params", R"({"a":{"chat_id":"1"}})"));
        awaitTask(store.write("other", "x"));
    }
    EXPECT_EQ(modeOf(path), 0600u);

    // A file left readable by others (an older copy, a careless restore) is tightened on write.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    FileSecureStore store(path);
    EXPECT_EQ(awaitTask(store.read("created_inboxes_params")), QString(R"({"a":{"chat_id":"1"}})"));
    // The mode is 0644 after the change above. A removal counts as a write here, so 0600 must be
    // back after it.
    awaitTask(store.remove("other"));
    EXPECT_EQ(awaitTask(store.read("other")), std::nullopt);
    EXPECT_EQ(modeOf(path), 0600u);
}

// A damaged file would leave the support chat without its conversation for ever: it is kept
// aside, the store starts empty (the chat starts a new conversation) and it is logged.
TEST(FileSecureStoreTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    // The three cases fail in different ways: JSON that stops early, valid JSON that is not an
    // object, and raw bytes. The last one needs its length spelled out, because it starts with a
    // zero byte and would otherwise be taken as an empty string.
    const QByteArray damaged[] = {
        "{\"created_inboxes_params\": \"{\\\"a\\\"",  // cut off mid-write
        "[\"not\", \"an\", \"object\"]",
        QByteArray("\x00\xff\xfe garbage", 12),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        QTemporaryDir dir;
        AppLogger logger(AppLogger::Settings{.useConsole = false});
        testsupport::SeamGuard seams;
        // FileSecureStore is given no logger below; its warning reaches this one through the seam.
        // The guard is declared after the logger, so it ends before the logger does.
        seams.use<AppLogger>(logger);
        const QString path = dir.filePath("secrets.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes; without it the store could find an empty or partial
        // file.
        file.close();

        FileSecureStore store(path);
        EXPECT_EQ(awaitTask(store.read("created_inboxes_params")), std::nullopt);
        QFile aside(path + ".corrupt");
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes);
        const QStringList warnings = testsupport::logMessages(logger, "warning");
        // Must stop the test on failure, since the next line indexes the list.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains("kept as " + path + ".corrupt"));

        // A new conversation's parameters are kept again, owner-only.
        ChatStorage chat(&store);
        EXPECT_EQ(awaitTask(chat.getInboxParams("inbox")), std::nullopt);
        awaitTask(
            chat.addNewInboxParams("inbox", {.chatId = "7", .contactId = "c", .socketId = "s"}));
        FileSecureStore restarted(path);
        ChatStorage chatAfterRestart(&restarted);
        const std::optional<ChatInboxParams> params =
            awaitTask(chatAfterRestart.getInboxParams("inbox"));
        ASSERT_TRUE(params.has_value());
        EXPECT_EQ(params->chatId, "7");
        EXPECT_EQ(modeOf(path), 0600u);
        // Still the one warning from the damaged file: the rewritten file opened without another.
        EXPECT_EQ(testsupport::logMessages(logger, "warning").size(), 1);
    }
}

class FallbackSecureStoreTest : public ::testing::Test {
protected:
    FallbackSecureStoreTest() : logger(AppLogger::Settings{.useConsole = false}) {
        auto keyringOwned = std::make_unique<InMemorySecureStore>();
        // The raw pointer is taken before the move, which leaves keyringOwned null. It stays valid
        // as long as the store that now owns the keyring.
        keyring = keyringOwned.get();
        store = std::make_unique<FallbackSecureStore>(
            std::move(keyringOwned), std::make_unique<FileSecureStore>(path()), &logger);
    }
    QString path() const { return dir.filePath("secrets.json"); }
    int warnings() const {
        int count = 0;
        for (const LogEntry& entry : logger.history()) count += entry.kind == "warning";
        return count;
    }

    // Members are destroyed in reverse order: the store goes before the logger it points to and
    // before the directory that holds its file.
    QTemporaryDir dir;
    AppLogger logger;
    InMemorySecureStore* keyring = nullptr;
    std::unique_ptr<FallbackSecureStore> store;
};

TEST_F(FallbackSecureStoreTest, AnsweringKeyringKeepsEverythingAndNoFileIsMade) {
    awaitTask(store->write("k", "v"));
    EXPECT_EQ(awaitTask(store->read("k")), QString("v"));
    EXPECT_EQ(keyring->values.value("k"), QString("v"));
    awaitTask(store->remove("k"));
    EXPECT_EQ(awaitTask(store->read("k")), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(warnings(), 0);
}

TEST_F(FallbackSecureStoreTest, WithoutAKeyringSecretsGoToTheOwnerOnlyFileWithOneWarning) {
    // Set after the store was built, so the absence is first noticed by the write below. That
    // write is the single keyring call counted at the end; the read and the second write go
    // straight to the file.
    keyring->unavailable = true;
    awaitTask(store->write("k", "v"));
    EXPECT_EQ(awaitTask(store->read("k")), QString("v"));
    awaitTask(store->write("k2", "v2"));
    EXPECT_TRUE(store->usesFile());
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(warnings(), 1);
    // The keyring is not asked again in this run.
    EXPECT_EQ(keyring->calls, 1);

    // A later run with a keyring still finds what was kept in the file.
    FallbackSecureStore nextRun(std::make_unique<InMemorySecureStore>(),
                                std::make_unique<FileSecureStore>(path()), &logger);
    // This keyring answers but is empty, so "v2" can only come from the file.
    EXPECT_EQ(awaitTask(nextRun.read("k2")), QString("v2"));
}

TEST_F(FallbackSecureStoreTest, OtherKeyringFailuresAreNotHiddenByTheFile) {
    // Unlike an absent keyring, one that answers and then fails must pass its error to the caller,
    // and the secret must not slip into the file.
    keyring->failWrites = true;
    EXPECT_THROW(awaitTask(store->write("k", "v")), SecureStoreError);
    EXPECT_FALSE(store->usesFile());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

}  // namespace

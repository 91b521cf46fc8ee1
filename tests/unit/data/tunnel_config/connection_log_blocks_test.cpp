/*
 * Checks how ConnectionLogBlocks marks each connection as a block in the core's log file, trims
 * older blocks on opening and sends the finished block on closing. The tests play the core: they
 * write the file between start and stop, then compare its content, the text handed to the sender
 * and the logged errors. One fixture replaces the sender with a lambda that records or fails; the
 * other sends through the feedback repository to a local backend. Whether the file exists before
 * start matters, since opening a session does not create it.
 */
#include "data/tunnel_config/connection_log_blocks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "await_task.h"
#include "backend_routes.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/feedback_repository.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "backend_ground.h"
#include "log_lines.h"
#include "qt_printers.h"
#include "temp_app_dir.h"
#include "seam_guard.h"
#include "pump_until.h"

namespace {

const QString S = ConnectionLogBlocks::kStartMarker;
const QString E = ConnectionLogBlocks::kEndMarker;
// The leading newline separates the marker from whatever precedes it, so a file that held nothing
// to keep starts with a blank line.
const QString kOpening = "\n" + S + "\n";

// A complete block without a newline on either side; callers add the separators they need.
// block("a") is the start marker, "a" and the end marker on three lines.
QString block(const QString& body) {
    return S + "\n" + body + "\n" + E;
}

class ConnectionLogBlocksTest : public ::testing::Test {
protected:
    ConnectionLogBlocksTest() { seams.use<AppLogger>(logger); }

    QString path() const { return appDir.file(QStringLiteral("xray.log")); }
    // Opening with WriteOnly alone truncates, so each call replaces the whole file. A failed
    // assertion in this helper leaves only the helper, not the test that called it.
    void write(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void write(const QString& text) { write(text.toUtf8()); }
    // What the core adds while it runs.
    void coreWrites(const QString& text) {
        // Append keeps the markers that the session has already written.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(text.toUtf8());
    }
    // A missing file reads as an empty string, so tests that care about the difference ask
    // QFile::exists.
    QString read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void start() { testsupport::awaitTask(blocks.startLoggingSession()); }
    void stop() { testsupport::awaitTask(blocks.stopLoggingSession()); }
    QStringList errors() const { return testsupport::logMessages(logger, QStringLiteral("error")); }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    TempAppDir appDir;
    QStringList sent;
    bool failSending = false;
    // The text is taken by value and so lives in the coroutine's own frame. failSending is read
    // when a block is sent, which lets a test switch it on after the session has started.
    ConnectionLogBlocks blocks{logger, [this](QString text) -> QCoro::Task<> {
                                   if (failSending) throw AppException(QStringLiteral("no route"));
                                   sent << text;
                                   co_return;
                               }};

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(ConnectionLogBlocksTest, OpeningKeepsTheLastTwoCompleteBlocks) {
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // The expected text is the last two complete blocks, one blank line between them, then a new
    // opening marker. In the first case "one" and "two" are dropped along with the loose text and
    // the unclosed block, leaving "three" and "four".
    const Case cases[] = {
        {"four blocks among loose text",
         "core started\n" + block("one") + "\nnoise\n" + block("two") + "\n" + block("three") +
             "\n" + block("four") + "\ntrailing output\n" + S + "\nunclosed\n",
         block("three") + "\n\n" + block("four") + kOpening},
        {"no complete block", "only core output\n" + S + "\nunclosed", kOpening},
        {"single block", kOpening + "a\n" + E + "\n", block("a") + kOpening},
        // After a first trimming the file starts with a block; a crash then leaves the next one
        // unclosed. There is nothing before the first block to search.
        {"block at the very start and an unclosed one", block("a") + kOpening + "crashed\n",
         block("a") + kOpening},
        {"end marker without its start", E + "\n" + block("x") + "\n", block("x") + kOpening},
        {"empty file", "", kOpening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because a session that is already open would not open
        // another block.
        ConnectionLogBlocks fresh{logger, [](QString) -> QCoro::Task<> { co_return; }};
        write(c.before);
        testsupport::awaitTask(fresh.startLoggingSession());
        EXPECT_EQ(read(), c.after);
        EXPECT_TRUE(fresh.isLoggingSession());
    }
    EXPECT_EQ(errors(), QStringList());
}

TEST_F(ConnectionLogBlocksTest, TailOfTwoMebibytesIsSearchedFirst) {
    // Three bytes to a line, and a count of bytes after the junk that makes the tail start in
    // the middle of a character.
    const QByteArray junk = QString(QStringLiteral("я\n")).repeated(900 * 1024).toUtf8();
    // The letter takes two bytes in UTF-8 and the newline one, so the junk is 3 * 900 * 1024 =
    // 2764800 bytes. It has to exceed the tail, or the blocks in front of it would be within reach
    // of the first search.
    ASSERT_GT(junk.size(), ConnectionLogBlocks::kTailBytes);

    // Nothing complete in the tail: the whole file is searched.
    write(block("old1").toUtf8() + "\n" + block("old2").toUtf8() + kOpening.toUtf8() + junk);
    start();
    EXPECT_EQ(read(), block("old1") + "\n\n" + block("old2") + kOpening);

    // A complete block in the tail: the blocks before the tail are never looked at.
    ConnectionLogBlocks second{logger, [](QString) -> QCoro::Task<> { co_return; }};
    // Two older blocks still exist in the file, but "recent" lies in the tail and ends the search
    // there.
    write(block("old1").toUtf8() + "\n" + block("old2").toUtf8() + "\n" + junk +
          (block("recent") + "\n\n\n").toUtf8());
    testsupport::awaitTask(second.startLoggingSession());
    // One block is kept although the limit is two, and the extra newlines after it are gone.
    EXPECT_EQ(read(), block("recent") + kOpening);
    EXPECT_EQ(errors(), QStringList());
}

TEST_F(ConnectionLogBlocksTest, ClosingAppendsTheEndMarkerAndSendsTheBlock) {
    write(QStringLiteral("core output of an earlier run\n"));
    start();
    coreWrites(QStringLiteral("line one\nline two\n"));
    start();  // a reconnect opens no second block
    coreWrites(QStringLiteral("after reconnect\n"));
    stop();

    // The earlier output was dropped on opening because it held no complete block. The core's last
    // line already ends in a newline, so the end marker follows without a blank line.
    EXPECT_EQ(read(), kOpening + "line one\nline two\nafter reconnect\n" + E + "\n");
    // The text sent is the body alone, without the markers and the newlines around it.
    EXPECT_EQ(sent, QStringList{QStringLiteral("line one\nline two\nafter reconnect")});
    EXPECT_FALSE(blocks.isLoggingSession());

    stop();  // no block open: nothing
    EXPECT_EQ(sent.size(), 1);

    // A block with nothing in it sends nothing.
    start();
    stop();
    EXPECT_EQ(sent.size(), 1);
    // The empty block is still closed in the file, though nothing is sent for it.
    EXPECT_TRUE(read().endsWith(S + "\n" + E + "\n"));
}

TEST_F(ConnectionLogBlocksTest, BlockLongerThanTheTailIsSentWhole) {
    start();  // no file yet: nothing written
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(blocks.isLoggingSession());
    // 17 bytes to a line, 17 * 160 * 1024 = 2785280 in all, so the start marker lies too far back
    // for a search of the tail alone.
    const QString big = QString(QStringLiteral("0123456789abcdef\n")).repeated(160 * 1024);
    // start wrote no marker, as there was no file, so the test supplies the opening itself before
    // the session is closed.
    write(kOpening + big);
    stop();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), big.trimmed());
}

TEST_F(ConnectionLogBlocksTest, DebugLogGrowsWithoutTrimming) {
    // Three complete blocks, one more than a normal opening keeps, so trimming would show as the
    // loss of "one".
    const QString before =
        "output\n" + block("one") + "\n" + block("two") + "\n" + block("three") + "\n";
    write(before);
    // Set before start, since trimming happens while the session is being opened.
    blocks.setDebugLogEnabled(true);
    start();
    EXPECT_EQ(read(), before + kOpening);
    coreWrites(QStringLiteral("debug line\n"));
    stop();
    EXPECT_EQ(read(), before + kOpening + "debug line\n" + E + "\n");
    EXPECT_EQ(sent, QStringList{QStringLiteral("debug line")});
}

TEST_F(ConnectionLogBlocksTest, NoFileMeansNothingWrittenOrSent) {
    // The session opens and closes without a file, and neither step creates one or reports an
    // error.
    start();
    stop();
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(blocks.isLoggingSession());
    EXPECT_EQ(errors(), QStringList());
}

TEST_F(ConnectionLogBlocksTest, FailuresAreLoggedAndLeaveTheNextConnectFree) {
    // A log path that cannot be read: the open fails and is tried again next time.
    ASSERT_TRUE(QDir(appDir.path()).mkdir(QStringLiteral("xray.log")));
    // A directory has taken the name of the log, so it exists but cannot be opened as a file.
    start();
    EXPECT_FALSE(blocks.isLoggingSession());
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors().first().startsWith(QStringLiteral("v2ray_cubit startLoggingSession ")));

    ASSERT_TRUE(QDir(appDir.path()).rmdir(QStringLiteral("xray.log")));
    write(QStringLiteral("x\n"));
    // The failed attempt left no session open; otherwise this call would be taken for a reconnect
    // and write no marker.
    start();
    EXPECT_TRUE(blocks.isLoggingSession());

    // A failing upload is logged; the block is closed all the same.
    coreWrites(QStringLiteral("something\n"));
    failSending = true;
    stop();
    EXPECT_FALSE(blocks.isLoggingSession());
    // Errors add up over the test: one from the failed open, one from the failed upload.
    ASSERT_EQ(errors().size(), 2);
    EXPECT_EQ(errors().last(),
              QStringLiteral("v2ray_cubit _sendLastConnectionLogs Exception: no route"));
}

// The real upload path: the feedback repository posts the block to the local backend.
class ConnectionLogUploadTest : public ::testing::Test, protected testsupport::BackendGround {
protected:
    ConnectionLogUploadTest() {
        // The backend's own data answers every path a test does not set itself.
        EXPECT_TRUE(listening);
        // The device id becomes the last part of the upload's path, which is how the tests find
        // their requests.
        prefs.values.insert(DeviceInfoStorage::kDeviceId, QStringLiteral("dev-1234"));
    }
    ~ConnectionLogUploadTest() override {
        // The upload runs detached: let it end before its client and logger go.
        EXPECT_TRUE(finishTransfers());
    }
    // Creates the file if it is missing, even when there are no bytes to write.
    void append(const QByteArray& bytes) {
        QFile file(appDir.file(QStringLiteral("xray.log")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
    }

    // The members are listed in the order they depend on one another: client, service, API,
    // repository, blocks. Destruction runs the other way, so nothing outlives what it refers to.
    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    AppApi api{client, dio};
    DeviceInfoStorage deviceInfo{logger};
    FeedBackRepository feedback{api, deviceInfo};
    ConnectionLogBlocks blocks{logger, feedback};
};

TEST_F(ConnectionLogUploadTest, ReachesTheBackendThroughTheFeedbackRepository) {
    // Writes nothing but creates the file; without it start would leave no opening marker.
    append("");
    testsupport::awaitTask(blocks.startLoggingSession());
    append("tunnel up\n");
    testsupport::awaitTask(blocks.stopLoggingSession());

    const auto uploads = [this] { return backend.requests("POST", "/app/logs/dev-1234"); };
    // The upload may still be on its way when stopLoggingSession returns, so the test waits for
    // the request to arrive.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !uploads().isEmpty(); }));
    ASSERT_EQ(uploads().size(), 1);
    EXPECT_EQ(uploads().first().body, QByteArray("tunnel up"));
}

TEST_F(ConnectionLogUploadTest, CredentialsTheCoreWroteLeaveMasked) {
    // What the configuration step registers from the configuration it built.
    const QStringList credentials{
        QStringLiteral("0b6c5d2e-9f1a-4c3b-8e7d-6a5f4e3d2c1b"),         // uuid
        QStringLiteral("trojan-pass-Zx81"),                             // password
        QStringLiteral("6ba85179e30d4fc2"),                             // short_id
        QStringLiteral("cNz4Gu4JgLc6xFx2nJt4eYb9oSs0zMc7mRo8dNr0kCu"),  // private_key
    };
    // The values are registered before the block is sent, since masking replaces the values known
    // to the logger.
    for (const QString& value : credentials) logger.addSecret(value);

    append("");
    testsupport::awaitTask(blocks.startLoggingSession());
    append(("[Info] outbound vless id=" + credentials[0] + "\n[Info] trojan password " +
            credentials[1] + "\n[Debug] reality shortId=" + credentials[2] +
            " privateKey=" + credentials[3] + "\n")
               .toUtf8());
    testsupport::awaitTask(blocks.stopLoggingSession());

    const auto uploads = [this] { return backend.requests("POST", "/app/logs/dev-1234"); };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !uploads().isEmpty(); }, 5000));
    const QString body = QString::fromUtf8(uploads().first().body);
    for (const QString& value : credentials)
        EXPECT_FALSE(body.contains(value)) << body.toStdString();
    // Each value becomes three asterisks and the text around it stays as the core wrote it, so the
    // log can still be read. The final newline is trimmed as for other blocks.
    EXPECT_EQ(body, QStringLiteral("[Info] outbound vless id=***\n[Info] trojan password ***\n"
                                   "[Debug] reality shortId=*** privateKey=***"));
}

}  // namespace

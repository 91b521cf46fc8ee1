/*
 * The exported log is checked as text: a header about the device and user, then the logged
 * history, then the core's own log when that file exists. Each test builds the service from a
 * logger and a set of source functions with fixed answers, and the fixture gives it a manual clock
 * and a temporary application folder. Masking is tested on the finished export, since secrets may
 * come from the history or from the core's file and may become known only after they were logged.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/logger_service.h"
#include "manual_clock.h"
#include "temp_app_dir.h"

namespace {

// The value is taken by copy so that it lives in the coroutine and does not depend on the caller's
// temporary.
QCoro::Task<QString> text(QString value) {
    co_return value;
}

// The captures are copies because the service calls these functions after this one has returned.
// An empty installer store shows up as "-" in the header.
Logger::Sources sources(QString userId, QString email) {
    Logger::Sources s;
    s.userId = [userId] { return text(userId); };
    s.appVersion = [] { return text("1.16.3+72"); };
    s.installerStore = [] { return text(QString()); };
    s.countryCode = [] { return QString("DE"); };
    s.email = [email] { return email; };
    return s;
}

QString readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

class LoggerServiceTest : public ::testing::Test {
protected:
    LoggerServiceTest() : logger(AppLogger::Settings{.useConsole = false}) {}
    ScopedManualClock time;
    TempAppDir appDir;
    AppLogger logger;
};

// "devicehash_keyedhash_more" is cut to "devicehash", an id without an underscore is kept whole,
// and an empty id stays empty. Only an empty email is replaced by "-".
TEST_F(LoggerServiceTest, HeaderCarriesTheIdBeforeTheFirstUnderscoreAndDefaults) {
    struct Case {
        QString userId, email, expectedMac, expectedEmail;
    } cases[] = {
        {"devicehash_keyedhash_more", "", "devicehash", "-"},
        {"accountid", "user@example.com", "accountid", "user@example.com"},
        {"", "", "", "-"},
    };
    for (const Case& c : cases) {
        Logger service(logger, sources(c.userId, c.email));
        const QString header = testsupport::awaitTask(service.userInfo());
        EXPECT_EQ(header, "\nMAC: " + c.expectedMac +
                              "\nPLATFORM: windows\nAPP VERSION: 1.16.3+72\nCOUNTRY: DE\nEMAIL: " +
                              c.expectedEmail + "\nSTORE: -\n");
    }
}

TEST_F(LoggerServiceTest, ExportHasHeaderHistoryAndCoreLogInOrder) {
    // A fixed time makes the whole export comparable; the 78 milliseconds must be padded to .078.
    time.clock.setNow(QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 78)));
    logger.info("first");
    logger.error("second", "trace line");
    Logger service(logger, sources("dev_x", ""));

    // Without the core's log the export ends with the history and a line break.
    QString exported = testsupport::awaitTask(service.getFullLog());
    const QString header = testsupport::awaitTask(service.userInfo());
    // An entry without a stack trace still has the space before it, hence "first " with a trailing
    // blank.
    EXPECT_EQ(exported, header + "\n" + "2026-02-03 04:05:06.078 info first \n" +
                            "2026-02-03 04:05:06.078 error second trace line" + "\n");

    QFile core(appDir.file("xray.log"));
    ASSERT_TRUE(core.open(QIODevice::WriteOnly));
    core.write("core started\n");
    // Closing writes out the buffered bytes, so the service reads a complete file.
    core.close();
    exported = testsupport::awaitTask(service.getFullLog());
    EXPECT_TRUE(exported.endsWith("trace line\n==========XRAY LOGS==========\ncore started\n"))
        << exported.toStdString();
}

TEST_F(LoggerServiceTest, LogFileIsReplacedOnEachExportAndHoldsNoPlantedSecrets) {
    Logger service(logger, sources("hash_key", ""));
    // Only the device id is registered as a secret. The token and code in the request, and the id
    // in the core's file, have to be recognised by their JSON keys.
    logger.addSecret("planted-device-id-0001");
    logger.debug(
        R"(request {"token":"planted-token-0002","code":"planted-code-0003"} for planted-device-id-0001)");
    QFile core(appDir.file("xray.log"));
    ASSERT_TRUE(core.open(QIODevice::WriteOnly));
    core.write(R"({"id": "planted-uuid-0004"})");
    core.close();

    const auto first = testsupport::awaitTask(service.getLogFile());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(QFileInfo(*first).fileName(), "app_logs.txt");
    EXPECT_EQ(QFileInfo(*first).absolutePath(), QFileInfo(appDir.path()).absoluteFilePath());
    // Read now, because the next export replaces the contents under the same name.
    const QString firstText = readAll(*first);
    for (const char* planted :
         {"planted-device-id-0001", "planted-token-0002", "planted-code-0003", "planted-uuid-0004"})
        EXPECT_FALSE(firstText.contains(planted)) << planted;

    logger.info("added between the exports");
    const auto second = testsupport::awaitTask(service.getLogFile());
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(firstText.contains("added between the exports"));
    // Together with the check above this shows that the second export was built afresh from the
    // current history.
    EXPECT_TRUE(readAll(*second).contains("added between the exports"));
}

TEST_F(LoggerServiceTest, ExportMasksSecretsLearnedAfterTheyWereLogged) {
    Logger service(logger, sources("hash_key", ""));
    // Logged before anything knew them: a core line, a stack trace, a short-id list.
    logger.info("outbound/vless[proxy]: user planted-uuid-0005 connected");
    logger.error("failed", "at planted-key-0006");
    logger.debug(R"("short_id": ["planted-short-0007"])");
    // The secrets are registered after the entries exist, so masking only at the moment of logging
    // would let them through; the export has to apply the current list again.
    for (const char* secret : {"planted-uuid-0005", "planted-key-0006", "planted-short-0007"})
        logger.addSecret(secret);

    const QString text = testsupport::awaitTask(service.getFullLog());
    // Only the secret itself is replaced and the words around it stay, so the line is still useful
    // for diagnosis.
    EXPECT_TRUE(text.contains("outbound/vless[proxy]: user *** connected"));
    for (const char* secret : {"planted-uuid-0005", "planted-key-0006", "planted-short-0007"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    // The header's own values are not secrets of the history and stay readable.
    EXPECT_TRUE(text.contains("\nMAC: hash\n"));
}

TEST_F(LoggerServiceTest, AFailedWriteGivesNoFileAndLogsTheError) {
    // A folder where the file should be makes the write fail.
    ASSERT_TRUE(QDir(appDir.path()).mkdir("app_logs.txt"));
    Logger service(logger, sources("id", ""));
    // The failure reaches the caller as an empty result, not as an exception; the reason is found
    // in the log.
    EXPECT_FALSE(testsupport::awaitTask(service.getLogFile()).has_value());
    // Taken by copy, since history() may return a temporary list.
    const LogEntry last = logger.history().last();
    EXPECT_EQ(last.kind, "error");
    EXPECT_TRUE(last.message.startsWith("logger_service getLogFile error: "))
        << last.message.toStdString();
    EXPECT_TRUE(last.message.endsWith("."));
}

}  // namespace

/*
 * Starts a separate saver process on a SQLite file, kills it once it has reported enough saves,
 * then opens the same file here and checks that it is intact and holds one full list of 200
 * servers. The attempts share one path, so each later one starts from what the previous kill left.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "pump_until.h"

using testsupport::awaitTask;

namespace {

TEST(KilledSaveTest, AProcessKilledMidSaveLeavesAReadableCompleteList) {
    QTemporaryDir dir;
    const QString path = dir.filePath("app_database.db");
    AppLogger logger(AppLogger::Settings{.useConsole = false});

    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        QProcess saver;
        saver.start(QStringLiteral(VOVE_SAVE_LOOP), {path});
        ASSERT_TRUE(saver.waitForStarted(10000));
        // Once it is into later saves (a later one each attempt), kill it without any chance
        // to clean up.
        const QByteArray reported = "saved " + QByteArray::number(1 + 2 * attempt) + "\n";
        // Each read drains the pipe, so the pieces are gathered here until "saved 1", "saved 3" or
        // "saved 5" (attempts 0, 1, 2) is whole.
        QByteArray output;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            output += saver.readAllStandardOutput();
            // A saver that exits early also ends the wait.
            return output.contains(reported) || saver.state() == QProcess::NotRunning;
        })) << saver.readAllStandardError().toStdString();
        ASSERT_TRUE(output.contains(reported)) << saver.readAllStandardError().toStdString();
        saver.kill();  // SIGKILL
        ASSERT_TRUE(saver.waitForFinished(10000));
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit);

        {
            // The inner scope destroys the query and the database handle before closeAll() runs.
            SubscriptionServersDatabase servers(logger, path);
            QSqlDatabase db = awaitTask(servers.database());
            QSqlQuery check(db);
            ASSERT_TRUE(check.exec("PRAGMA integrity_check"));
            ASSERT_TRUE(check.next());
            EXPECT_EQ(check.value(0).toString(), "ok");
            check.finish();

            // Exactly one whole list, all of it from one round.
            const QList<ServerModel> list = awaitTask(servers.getCachedServers("account"));
            ASSERT_EQ(list.size(), 200);
            for (int i = 0; i < list.size(); ++i) {
                EXPECT_EQ(list[i].location, QStringLiteral("loc%1").arg(i));
                // Compared with the first row, not a fixed number, because the saver may have got
                // past the reported round.
                EXPECT_EQ(list[i].distance, list[0].distance);
            }
        }
        DatabaseApp::closeAll();
    }
    EXPECT_TRUE(logger.history().isEmpty());
}

}  // namespace

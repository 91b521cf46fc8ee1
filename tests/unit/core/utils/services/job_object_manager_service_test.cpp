/*
 * Checks that children started through JobObjectManagerService die with the app. Each test runs a
 * helper program, reads the child's pid and assignment flag from its output, kills the helper with
 * SIGKILL and then looks at the child's state in /proc. The killed helper plays the app, so the
 * test process itself survives to observe the result.
 */
#include "core/utils/services/job_object_manager_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "core/utils/logger/app_logger.h"
#include "pump_until.h"

namespace {

// Gone, or a zombie nobody reaped yet.
bool isDead(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    // The name in parentheses may itself contain spaces or brackets, so the last ')' is the safe
    // anchor. In "42 (sleep) Z 1" it is at 9, and the state letter at 11.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

struct Started {
    qint64 pid = 0;
    bool assigned = false;
};

Started startHelper(QProcess& helper, const QStringList& args) {
    helper.start(QStringLiteral(JOB_OBJECT_HELPER_PATH), args);
    EXPECT_TRUE(helper.waitForStarted());
    EXPECT_TRUE(helper.waitForReadyRead(10000));
    // value() yields an empty array for a missing part, so malformed output gives pid 0, which the
    // callers' ASSERT_GT stops before any kill.
    const QList<QByteArray> parts = helper.readLine().trimmed().split(' ');
    EXPECT_EQ(parts.size(), 2);
    return {parts.value(0).toLongLong(), parts.value(1) == "1"};
}

bool waitDead(qint64 pid) {
    return testsupport::pumpUntil([pid] { return isDead(pid); });
}

TEST(JobObjectManagerServiceTest, APreparedChildDiesWithTheApp) {
    QProcess helper;
    const Started started = startHelper(helper, {});
    ASSERT_GT(started.pid, 0);
    EXPECT_TRUE(started.assigned);
    EXPECT_FALSE(isDead(started.pid));
    ::kill(pid_t(helper.processId()), SIGKILL);  // the app ends without any clean-up
    helper.waitForFinished();
    EXPECT_TRUE(waitDead(started.pid));
}

TEST(JobObjectManagerServiceTest, AnUnpreparedChildIsReportedNotPretended) {
    QProcess helper;
    const Started started = startHelper(helper, {QStringLiteral("unprepared")});
    ASSERT_GT(started.pid, 0);
    EXPECT_FALSE(started.assigned);
    ::kill(pid_t(helper.processId()), SIGKILL);
    helper.waitForFinished();
    ::kill(pid_t(started.pid), SIGKILL);  // nothing else would end it

    AppLogger logger(AppLogger::Settings{.useConsole = false});
    JobObjectManagerService jobs(logger);
    // A refused pid must give both false and one error entry in the log.
    EXPECT_FALSE(jobs.addProcessToJob(424242));
    ASSERT_EQ(logger.history().size(), 1);
    EXPECT_EQ(logger.history()[0].kind, u"error");
    EXPECT_TRUE(logger.history()[0].message.startsWith(u"AssignProcessToJobObject failed: "));
}

}  // namespace

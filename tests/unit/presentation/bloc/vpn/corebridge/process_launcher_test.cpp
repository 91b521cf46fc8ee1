// The QProcess child process: streams, exit codes, forced end, and the job object's hold on it.

#include "core/utils/process/process_launcher.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/process_inspector.h"
#include "core/utils/services/job_object_manager_service.h"
#include "pump_until.h"

namespace {

// Collects what one child reports through its signals. The optional exit code keeps "not ended
// yet" apart from an exit with code 0, which is what the tests' waits rely on.
struct Seen {
    QByteArray out;
    QByteArray err;
    std::optional<int> exitCode;
    // A counter rather than a flag, so a start reported twice would show up as 2.
    int started = 0;
};

// Must be called before start(), because a start reported from inside that call would otherwise be
// missed. The handlers keep a reference to seen and append to it, so output that arrives in
// several pieces ends up joined in order.
void watch(ChildProcess& child, Seen& seen) {
    QObject::connect(&child, &ChildProcess::standardOutput,
                     [&](const QByteArray& c) { seen.out += c; });
    QObject::connect(&child, &ChildProcess::standardError,
                     [&](const QByteArray& c) { seen.err += c; });
    QObject::connect(&child, &ChildProcess::finished, [&](int code) { seen.exitCode = code; });
    QObject::connect(&child, &ChildProcess::started, [&] { ++seen.started; });
}

TEST(QtChildProcessTest, RunsWithoutAShellAndReportsStreamsAndExitCode) {
    QTemporaryDir dir;
    QtProcessLauncher launcher;
    std::unique_ptr<ChildProcess> child = launcher.create();
    Seen seen;
    watch(*child, seen);
    // For sh -c, the first argument after the script becomes $0 and the next one $1. The second
    // holds a space, a semicolon and a command substitution: were the command line passed through
    // another shell, it would be split or expanded instead of coming back unchanged on standard
    // error.
    child->start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("pwd; echo \"$1\" >&2; exit 3"),
                  QStringLiteral("sh"), QStringLiteral("a b; $(id)")},
                 dir.path());
    // Checked before any event loop runs, so the start has to be reported within start() itself.
    EXPECT_EQ(seen.started, 1);
    const qint64 pid = child->pid();
    EXPECT_GT(pid, 0);
    // Nothing arrives from inside start(): output and exit come through the event loop.
    EXPECT_TRUE(seen.out.isEmpty());
    EXPECT_FALSE(seen.exitCode);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen.exitCode.has_value(); }));
    EXPECT_EQ(*seen.exitCode, 3);
    // pwd may print the resolved directory, so the expected path has its symbolic links resolved
    // too.
    EXPECT_EQ(seen.out, QFileInfo(dir.path()).canonicalFilePath().toUtf8() + "\n");
    EXPECT_EQ(seen.err, "a b; $(id)\n");
    EXPECT_EQ(child->pid(), pid);  // still known after the end
    EXPECT_FALSE(child->isRunning());
}

TEST(QtChildProcessTest, KillEndsItWithTheSignalAndAMissingProgramThrows) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    JobObjectManagerService job(logger);
    QtProcessLauncher launcher(&job);
    std::unique_ptr<ChildProcess> child = launcher.create();
    Seen seen;
    watch(*child, seen);
    child->start(QStringLiteral("sleep"), {QStringLiteral("30")}, QString());
    // Prepared before its start, so the app's end takes it along.
    EXPECT_TRUE(job.addProcessToJob(child->pid()));
    EXPECT_TRUE(child->isRunning());
    SystemProcessInspector inspector;
    EXPECT_TRUE(inspector.executablePath(child->pid()).endsWith(u"/sleep"));

    child->kill();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen.exitCode.has_value(); }));
    // An end by signal is reported as the negative signal number: SIGKILL is 9, hence -9, which no
    // ordinary exit code (0 to 255) can be confused with.
    EXPECT_EQ(*seen.exitCode, -9);
    child->kill();  // nothing left to end

    std::unique_ptr<ChildProcess> missing = launcher.create();
    EXPECT_THROW(missing->start(QStringLiteral("/no/such/xray"), {}, QString()), AppException);
    // A failed start leaves the id at 0, so it can't be mistaken for a running process.
    EXPECT_EQ(missing->pid(), 0);
}

// Running and not a zombie waiting for its parent.
bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain spaces or a closing one, so
    // the search runs from the end. In "42 (a) b) Z 1" the last parenthesis is the one after b,
    // and two characters further on is the state, Z.
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && text.mid(end + 2, 1) != "Z";
}

TEST(QtChildProcessTest, KillEndsWhatTheChildStartedEvenWhatIgnoresSigterm) {
    QTemporaryDir dir;
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    JobObjectManagerService job(logger);
    QtProcessLauncher launcher(&job);
    std::unique_ptr<ChildProcess> child = launcher.create();
    Seen seen;
    watch(*child, seen);
    // The helper writes its id to a temporary name and renames it, so the file never appears half
    // written. Its exec keeps both the process id and the ignored SIGTERM, so the recorded id is
    // that of the sleep.
    const QString pidFile = dir.filePath(QStringLiteral("helper.pid"));
    // A core that starts a helper of its own, which ignores SIGTERM.
    child->start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("sh -c 'trap \"\" TERM; echo $$ > \"$0.tmp\"; "
                                 "mv \"$0.tmp\" \"$0\"; exec sleep 60' \"$1\" & wait"),
                  QStringLiteral("sh"), pidFile},
                 QString());
    qint64 helper = 0;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QFile file(pidFile);
            // Until the rename has happened the open fails and helper stays 0, which keeps the
            // wait going.
            if (file.open(QIODevice::ReadOnly)) helper = file.readAll().trimmed().toLongLong();
            return helper > 0;
        },
        10000));
    ASSERT_TRUE(alive(helper));

    child->kill();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return seen.exitCode.has_value(); }, 5000));
    // Waited for separately, since the exit of the shell says nothing about the process it
    // started.
    const bool helperEnded = testsupport::pumpUntil([&] { return !alive(helper); }, 5000);
    // Keeps a failed run from leaving the sleep behind; it has to be SIGKILL because SIGTERM is
    // ignored.
    if (!helperEnded) ::kill(pid_t(helper), SIGKILL);
    EXPECT_TRUE(helperEnded);
}

TEST(ProcessInspectorTest, ComparesTheRunningProgramWithAPath) {
    SystemProcessInspector inspector;
    const qint64 self = QCoreApplication::applicationPid();
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_TRUE(inspector.runsProgram(self, program));
    // One extra character must be enough for a mismatch, so a common beginning doesn't count.
    EXPECT_FALSE(inspector.runsProgram(self, program + QStringLiteral("x")));
    EXPECT_FALSE(inspector.runsProgram(self, QString()));
    EXPECT_FALSE(inspector.runsProgram(0, program));
    EXPECT_FALSE(inspector.runsProgram(-1, program));
    EXPECT_TRUE(inspector.executablePath(0).isEmpty());

    // The same file through a symbolic link.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(program, link));
    EXPECT_TRUE(inspector.runsProgram(self, link));
}

}  // namespace

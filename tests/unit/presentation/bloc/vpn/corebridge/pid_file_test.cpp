// The pid file: what the running check and the stop of a core left by an earlier process accept
// as theirs. Process ids are reused, so only the app's own core program counts.

#include <unistd.h>

#include "bridge_fixture.h"

namespace {

using testsupport::awaitTask;

class PidFileTest : public BridgeTest {
protected:
    // A core that an earlier run of the app left running: the app folder's program, started
    // outside the bridge.
    qint64 startLeftoverCore() {
        const QString configPath = workDir.filePath(QStringLiteral("leftover.json"));
        writeFile(configPath, config().toUtf8());
        QProcess* core = startOther(corePath, {QStringLiteral("run"), QStringLiteral("-c"),
                                               configPath, QStringLiteral("--disable-color")});
        return core->processId();
    }

    qint64 startOtherProgram() {
        return startOther(QStringLiteral("sleep"), {QStringLiteral("30")})->processId();
    }

    // tasklist as Windows answers for a running process.
    void answerTasklistWith(qint64 pid) {
        runner.answer = [pid](const QString& program, const QStringList&) {
            if (program == u"tasklist")
                return CommandResult{
                    0, "xray.exe   " + QByteArray::number(pid) + " Console  1  9,000 K\r\n", {}};
            return CommandResult{0, {}, {}};
        };
    }
};

TEST_F(PidFileTest, ContentThatIsNotPlainDigitsIsNoCoreAndRunsNoCommand) {
    const qint64 core = startLeftoverCore();
    const QByteArray digits = QByteArray::number(core);
    const QByteArray contents[] = {
        "",           " ",           "abc",  digits + "a",
        "-" + digits, "+" + digits,  "0x1F", digits + " 12",
        "0",          "99999999999", "1.0",  digits + QByteArray(1, '\0') + "1"};
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        writeFile(pidFile(), content);
        EXPECT_FALSE(awaitTask(bridge->checkIsXRayConnected()));
        EXPECT_TRUE(runner.calls.isEmpty());
        EXPECT_FALSE(bridge->isRestored());
    }
    // No file at all.
    QFile::remove(pidFile());
    EXPECT_FALSE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(PidFileTest, LeftoverCoreIsFoundAndItsStopEndsItAndRemovesTheFile) {
    const qint64 core = startLeftoverCore();
    answerTasklistWith(core);
    // The digits, with the line end a hand-edited file may have.
    writeFile(pidFile(), QByteArray::number(core) + "\r\n");
    EXPECT_TRUE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_TRUE(bridge->isRestored());
    EXPECT_EQ(runner.lines(), QStringList{QStringLiteral("tasklist|/FI|PID eq %1").arg(core)});

    awaitTask(bridge->stopV2Ray());
    EXPECT_EQ(runner.lines().mid(1), QStringList{QStringLiteral("taskkill|/PID|%1|/F").arg(core)});
    EXPECT_FALSE(QFile::exists(pidFile()));
    EXPECT_EQ(events, QStringList{QStringLiteral("status:none")});

    // Nothing left to end: a second stop runs nothing and reports nothing.
    runner.calls.clear();
    events.clear();
    awaitTask(bridge->stopV2Ray());
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// The next start after a crash of the app: the file this bridge wrote when it started the core
// (no copy forced to the disk, as the core is gone with the system's cache anyway) names a core
// that the next process finds running and ends.
TEST_F(PidFileTest, TheCoreOfARunThatCrashedIsFoundAndEndedByTheNextStart) {
    start(config(), false);
    const qint64 core = reportedPid();
    ASSERT_NE(core, 0);
    EXPECT_EQ(readFile(pidFile()), QByteArray::number(core));
    // The crashed process keeps its core running; the next process starts with a bridge of its
    // own on the same folder.
    const std::unique_ptr<CoreBridge> crashed = std::move(bridge);
    makeBridge();
    events.clear();
    answerTasklistWith(core);

    EXPECT_TRUE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_TRUE(bridge->isRestored());
    awaitTask(bridge->stopV2Ray());
    EXPECT_EQ(runner.lines().mid(1), QStringList{QStringLiteral("taskkill|/PID|%1|/F").arg(core)});
    EXPECT_FALSE(QFile::exists(pidFile()));
    EXPECT_EQ(events, QStringList{QStringLiteral("status:none")});
}

TEST_F(PidFileTest, TasklistDecidesWhetherTheCoreStillRuns) {
    const qint64 core = startLeftoverCore();
    writeFile(pidFile(), QByteArray::number(core));
    struct Case {
        const char* name;
        std::function<CommandResult(const QString&, const QStringList&)> answer;
    };
    const Case cases[] = {
        {"no such task",
         [](const QString&, const QStringList&) {
             return CommandResult{
                 0, "INFO: No tasks are running which match the specified criteria.\r\n", {}};
         }},
        {"cannot run",
         [](const QString&, const QStringList&) -> CommandResult {
             throw AppException(QStringLiteral("not available on this platform"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.answer = c.answer;
        runner.calls.clear();
        EXPECT_FALSE(awaitTask(bridge->checkIsXRayConnected()));
        EXPECT_EQ(runner.calls.size(), 1);
        EXPECT_FALSE(bridge->isRestored());
    }
}

TEST_F(PidFileTest, AnotherProgramUnderTheRecordedIdIsNeverEnded) {
    const qint64 other = startOtherProgram();
    answerTasklistWith(other);  // tasklist alone would say "running"
    writeFile(pidFile(), QByteArray::number(other));
    EXPECT_FALSE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_FALSE(bridge->isRestored());
    EXPECT_TRUE(runner.calls.isEmpty());

    // A core found at start-up that has ended since, its id now given to another program.
    const qint64 core = startLeftoverCore();
    answerTasklistWith(core);
    writeFile(pidFile(), QByteArray::number(core));
    ASSERT_TRUE(awaitTask(bridge->checkIsXRayConnected()));
    runner.calls.clear();
    writeFile(pidFile(), QByteArray::number(other));

    awaitTask(bridge->stopV2Ray());
    EXPECT_TRUE(runner.calls.isEmpty()) << runner.lines().join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(pidFile()));  // it names nothing of ours any more
    EXPECT_EQ(events, QStringList{QStringLiteral("status:none")});
    EXPECT_FALSE(inspector.executablePath(other).isEmpty()) << "the other program must still run";
}

TEST_F(PidFileTest, AfterARestoreTheAppsOwnCoresAreNotTakenForTheLeftoverOne) {
    const qint64 leftover = startLeftoverCore();
    answerTasklistWith(leftover);
    writeFile(pidFile(), QByteArray::number(leftover));
    ASSERT_TRUE(awaitTask(bridge->checkIsXRayConnected()));
    awaitTask(bridge->stopV2Ray());  // the reconnect ends the leftover core
    events.clear();
    runner.calls.clear();
    runner.answer = nullptr;

    start(config(), false);
    const qint64 own = reportedPid();
    awaitTask(bridge->stopV2Ray());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    settle();
    // Ended as our own process, reported once, and its id stays in the file.
    EXPECT_TRUE(runner.calls.isEmpty()) << runner.lines().join(u' ').toStdString();
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("status:%1").arg(own), QStringLiteral("status:none")}));
    EXPECT_EQ(readFile(pidFile()), QByteArray::number(own));
}

// A run of the app killed while its core ran: the core goes with it (the kernel ends it), the
// helper the core started does not. The next run's running check ends that helper. (On Windows
// the job object ends the helper with the killed run.)
TEST_F(PidFileTest, TheNextStartEndsWhatTheCoreOfAKilledRunLeftRunning) {
    const QString helperFile = workDir.filePath(QStringLiteral("helper.pid"));
    const QString configPath = workDir.filePath(QStringLiteral("earlier.json"));
    writeFile(configPath, config({{QStringLiteral("helper_pid_file"), helperFile}}).toUtf8());
    // The earlier run starts its core as the app does, in the same working folder.
    QProcess* earlier =
        startOther(QStringLiteral(JOB_OBJECT_HELPER_PATH),
                   {QStringLiteral("core"), workDir.path(), corePath, QStringLiteral("run"),
                    QStringLiteral("-c"), configPath, QStringLiteral("--disable-color")});
    ASSERT_TRUE(earlier->waitForReadyRead(10000));
    const qint64 core = earlier->readLine().trimmed().split(' ').value(0).toLongLong();
    ASSERT_GT(core, 0);
    writeFile(pidFile(), QByteArray::number(core));  // what its bridge wrote
    const qint64 helper = helperFrom(helperFile);
    ASSERT_GT(helper, 0);

    ::kill(pid_t(earlier->processId()), SIGKILL);
    earlier->waitForFinished(5000);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !alive(core); }, 5000));
    ASSERT_TRUE(alive(helper));

    EXPECT_FALSE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !alive(helper); }, 5000));
    EXPECT_FALSE(bridge->isRestored());
    EXPECT_TRUE(runner.calls.isEmpty());
}

// A group whose leader has gone, under the id the file names, that is no core's: its processes
// were never the app's, and stay.
TEST_F(PidFileTest, AnotherProgramsGroupUnderTheRecordedIdIsLeftAlone) {
    QProcess* shell = new QProcess;
    shell->setChildProcessModifier([] { ::setpgid(0, 0); });
    shell->start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("sleep 60 </dev/null >/dev/null 2>&1 & "
                                                       "echo $!")});
    ASSERT_TRUE(shell->waitForFinished(5000));
    const qint64 leader = shell->processId();
    const qint64 member = shell->readAllStandardOutput().trimmed().toLongLong();
    delete shell;
    ASSERT_GT(member, 0);
    endAtTheEnd(member);
    ASSERT_TRUE(alive(member));
    writeFile(pidFile(), QByteArray::number(leader));

    EXPECT_FALSE(awaitTask(bridge->checkIsXRayConnected()));
    testsupport::runUntilIdle();
    EXPECT_TRUE(alive(member));
}

TEST_F(PidFileTest, OwnCoreCountsAsRunningWithoutAnyCommand) {
    start(config(), false);
    EXPECT_TRUE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_FALSE(bridge->isRestored());
}

}  // namespace

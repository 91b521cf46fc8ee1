// The pid file: what the running check and the stop of a core left by an earlier process accept
// as theirs. Process ids are reused, so only the app's own core program counts.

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

TEST_F(PidFileTest, OwnCoreCountsAsRunningWithoutAnyCommand) {
    start(config(), false);
    EXPECT_TRUE(awaitTask(bridge->checkIsXRayConnected()));
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_FALSE(bridge->isRestored());
}

}  // namespace

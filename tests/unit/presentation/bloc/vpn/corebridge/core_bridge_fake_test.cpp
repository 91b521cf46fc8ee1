// The core bridge with a fake core process, where the order of events must be exact.

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "await_task.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "fake_process_launcher.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "process_inspector_stub.h"
#include "recording_command_runner.h"
#include "temp_app_dir.h"
#include "pump_until.h"

namespace {

using testsupport::awaitTask;

// Runs CoreBridge over a fake launcher, so a test decides by hand when the core writes, fails or
// exits. The bridge's callbacks append to `events` and `logs`, and comparing those lists checks
// both what was reported and in which order. Firewall commands go to a recording runner or, in the
// derived fixture, to one that answers later from the event loop, which opens the gap in which a
// reset or a new start can overlap an activation.
class BridgeFakeTest : public ::testing::Test {
protected:
    void SetUp() override { makeBridge(workDir.path()); }

    // `commands`: the runner of the firewall commands, the recording one when none is given.
    void makeBridge(const QString& workingDirectory, CommandRunner* commands = nullptr) {
        // Filled by position: status, log, error, kill switch state.
        CoreBridgeCallbacks callbacks{
            [this](std::optional<qint64> pid) {
                events << (pid ? QStringLiteral("status:%1").arg(*pid)
                               : QStringLiteral("status:none"));
            },
            [this](const QString& text) { logs << text; },
            [this](const QString& text) { events << QStringLiteral("error:") + text; },
            [this](bool blocked) {
                events << QStringLiteral("killswitch:%1").arg(blocked ? "true" : "false");
            },
        };
        // Replaces the bridge that SetUp made, so a test can call this again for another folder or
        // runner.
        bridge = std::make_unique<CoreBridge>(
            callbacks, CoreBridgeServices{launcher, commands ? *commands : runner, processes,
                                          &logger, workingDirectory});
    }

    FakeChildProcess* start(bool killSwitch) {
        awaitTask(bridge->startV2Ray(QStringLiteral("{}"), killSwitch));
        return launcher.last();
    }

    TempAppDir appDir;
    QTemporaryDir workDir;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    FakeProcessLauncher launcher;
    RecordingCommandRunner runner;
    ProcessInspectorStub processes;
    // Declared after the launcher, recording runner, inspector stub and logger, so it is destroyed
    // before them.
    std::unique_ptr<CoreBridge> bridge;
    QStringList events;
    QStringList logs;
};

TEST_F(BridgeFakeTest, StartsTheCoreProgramOfTheAppFolderInTheWorkingFolder) {
    FakeChildProcess* core = start(false);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->startCall.program, appDir.file(QStringLiteral("xray")));
    // The configuration path includes the app folder because the core runs in the working folder,
    // where a bare file name would be looked up.
    EXPECT_EQ(
        core->startCall.arguments,
        (QStringList{"run", "-c", appDir.file(QStringLiteral("config.json")), "--disable-color"}));
    EXPECT_EQ(core->startCall.workingDirectory, workDir.path());
}

// Models a reconnect: the kill is requested at once, but the fake core's exit arrives only when
// the test calls exit(), after the second core has started.
TEST_F(BridgeFakeTest, LateExitOfAReplacedCoreReportsNothingAndLeavesTheNewOneRunning) {
    FakeChildProcess* first = start(true);
    awaitTask(bridge->stopV2Ray());
    EXPECT_TRUE(first->wasKilled());
    FakeChildProcess* second = start(true);
    first->exit(-9);  // seen only now
    first->writeError("ERROR[0000] last words\n");

    EXPECT_EQ(events, (QStringList{"status:4100", "status:4101"}));
    EXPECT_EQ(second->killCalls, 0);
    EXPECT_TRUE(bridge->hasProcess());
    // The first run was armed too, yet its late exit and its late error line must set no rules.
    EXPECT_TRUE(runner.calls.isEmpty());

    // The current core fails: its error line and its exit are one failure.
    second->writeError("ERROR[0001] broken\n");
    EXPECT_EQ(second->killCalls, 1);
    second->exit(-9);
    EXPECT_EQ(events.mid(2), (QStringList{"killswitch:true", "status:none"}));
    // One activation is four commands, so eight would mean the error line and the exit were
    // handled as two failures.
    EXPECT_EQ(runner.calls.size(), 4);
}

// Each chunk is decoded on its own. The byte ff never occurs in UTF-8, so the first chunk is
// dropped although it contains "ERROR["; c3 alone is half a character, while c3 a9 together is é
// and gets through.
TEST_F(BridgeFakeTest, ChunksThatAreNotUtf8AreDroppedUntested) {
    FakeChildProcess* core = start(true);
    core->writeError("ERROR[0000] \xff broken\n");
    core->writeOutput("half a letter \xc3");
    core->writeOutput("caf\xc3\xa9\n");
    EXPECT_EQ(logs, QStringList{QString::fromUtf8("[sing-box] café\n")});
    EXPECT_EQ(core->killCalls, 0);
    EXPECT_EQ(events.size(), 1);
}

TEST_F(BridgeFakeTest, AFailedStopIsReportedAndTheCoreStaysKnown) {
    // Set before the start, so that the child is already prepared to fail when the bridge stops
    // it.
    launcher.prepare = [](FakeChildProcess& child) {
        child.killFailure = QStringLiteral("access denied");
    };
    start(false);
    awaitTask(bridge->stopV2Ray());
    EXPECT_EQ(events.mid(1), QStringList{"error:Ошибка остановки xray: Exception: access denied"});
    EXPECT_TRUE(bridge->hasProcess());
}

TEST_F(BridgeFakeTest, APidFileThatCannotBeWrittenLeavesNoCoreBehind) {
    // The pid file belongs in the working folder, so a folder that does not exist makes writing it
    // fail.
    makeBridge(workDir.filePath(QStringLiteral("missing/folder")));
    EXPECT_THROW(awaitTask(bridge->startV2Ray(QStringLiteral("{}"), true)), AppException);
    EXPECT_FALSE(bridge->hasProcess());
    EXPECT_TRUE(events.isEmpty());
    // The process object was ended with its run.
    ASSERT_EQ(launcher.children.size(), 1);
    // The launch came before the failed write, hence one child; its null pointer shows that the
    // object is gone.
    EXPECT_TRUE(launcher.children.first().isNull());
}

// Commands that take a while, as real ones do: each answers from the event loop.
class SlowCommandRunner : public CommandRunner {
public:
    // The arguments are taken by value, so the coroutine frame keeps its own copies across the
    // wait.
    QCoro::Task<CommandResult> run(QString program, QStringList arguments) override {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(15);
        co_await qCoro(timer).waitForTimeout();
        // Recorded after the wait, so the list shows the order in which commands finished.
        lines << program + QLatin1Char('|') + arguments.join(QLatin1Char('|'));
        co_return CommandResult{0, {}, {}};
    }
    QStringList lines;
};

class BridgeSlowCommandsTest : public BridgeFakeTest {
protected:
    void SetUp() override { makeBridge(workDir.path(), &slow); }

    // All four setting commands, then all four resetting ones, including IPv6 being turned on
    // again because the activation turned it off.
    QStringList expectedLines() const {
        QStringList lines;
        for (const QStringList& arguments : bridge->killSwitchCommands())
            lines << "netsh|" + arguments.join(u'|');
        for (const QStringList& arguments : bridge->killSwitchResetCommands())
            lines << "netsh|" + arguments.join(u'|');
        return lines;
    }

    SlowCommandRunner slow;
};

TEST_F(BridgeSlowCommandsTest, AResetAskedForDuringTheActivationRunsAfterIt) {
    FakeChildProcess* core = start(true);
    core->writeError("ERROR[0001] broken\n");  // the activation is now under way
    bool resetDone = false;
    // Detached, so the test can keep pumping the event loop while the reset waits. The lambda
    // takes parameters instead of captures: they are copied into the coroutine frame, whereas
    // captures would end with the temporary lambda.
    runDetached(
        [](CoreBridge* bridge, bool* done) -> QCoro::Task<> {
            co_await bridge->resetKillSwitch();
            *done = true;
        }(bridge.get(), &resetDone),
        QStringLiteral("test reset"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return resetDone; }));
    EXPECT_EQ(slow.lines, expectedLines());
    // The fake core never exits here; the error line alone leads to "status:none", reported once
    // the rules are in and before the reset lifts them.
    EXPECT_EQ(events,
              (QStringList{"status:4100", "killswitch:true", "status:none", "killswitch:false"}));
}

// The activation is not cut short by the new start: it completes, is reported, and is then undone,
// so the newer connection is not left blocked.
TEST_F(BridgeSlowCommandsTest, RulesOfAFailureAreLiftedWhenANewerCoreStartedMeanwhile) {
    FakeChildProcess* first = start(true);
    first->writeError("ERROR[0001] broken\n");
    // The user connects again before the activation has finished.
    start(true);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return events.contains(QStringLiteral("killswitch:false")); }));
    // Gives a late "status:none" of the replaced core the chance to appear before the lists are
    // compared.
    testsupport::runUntilIdle();
    EXPECT_EQ(slow.lines, expectedLines());
    // The replaced core's end is not reported: the newer core is the connection now.
    EXPECT_EQ(events,
              (QStringList{"status:4100", "status:4101", "killswitch:true", "killswitch:false"}));
    EXPECT_TRUE(bridge->hasProcess());
}

// With no run to fail, no rules are set and no end is reported.
TEST_F(BridgeFakeTest, StopOnErrorWithoutACoreOnlyStops) {
    awaitTask(bridge->stopOnError());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(runner.calls.isEmpty());
}

}  // namespace

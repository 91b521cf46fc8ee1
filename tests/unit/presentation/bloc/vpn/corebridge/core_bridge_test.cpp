// The core bridge with the real stand-in core: start, output, failures, the kill switch and the
// stop paths, as its one user sees them through the callbacks.

#include <sys/stat.h>

#include "bridge_fixture.h"
#include "core/utils/async/detached.h"
#include "file_size_limit.h"

namespace {

using testsupport::awaitTask;

const QString kErrorLine =
    QStringLiteral("2024/05/01 10:00:00 [Error] ERROR[0012] dial tcp: refused");

QJsonObject errorScript(std::optional<int> exitAfterMs = std::nullopt) {
    QJsonObject script{{QStringLiteral("stderr_lines"), QJsonArray{kErrorLine}}};
    if (exitAfterMs) script.insert(QStringLiteral("exit_after_ms"), *exitAfterMs);
    return script;
}

TEST_F(BridgeTest, StartWritesTheConfigAndPidFileAndReportsTheRunningCore) {
    const QString argsFile = workDir.filePath(QStringLiteral("args.txt"));
    const QString text =
        config({{QStringLiteral("args_file"), argsFile},
                {QStringLiteral("stdout_lines"), QJsonArray{QStringLiteral("core ready")}}});
    // A configuration left by an earlier version, readable by everyone, is replaced whole.
    writeFile(appDir.file(CoreBridge::kConfigFileName),
              "{\"old\": true, \"padding\": \"" + QByteArray(4096, 'x') + "\"}");
    QFile::setPermissions(appDir.file(CoreBridge::kConfigFileName),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    start(text, false);

    const qint64 pid = reportedPid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("status:%1").arg(pid)});
    EXPECT_TRUE(bridge->hasProcess());
    EXPECT_TRUE(addedToJob);  // the core can be tied to the app as soon as it is reported
    // The reported process is the core program of the app folder.
    EXPECT_TRUE(inspector.runsProgram(pid, corePath));

    const QString configPath = appDir.file(CoreBridge::kConfigFileName);
    EXPECT_EQ(readFile(configPath), text.toUtf8());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(configPath).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the configuration holds credentials";
    EXPECT_EQ(readFile(pidFile()), QByteArray::number(pid));

    // Exactly these arguments, each one whole.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(argsFile); }));
    EXPECT_EQ(readFile(argsFile), "run\n-c\n" + configPath.toUtf8() + "\n--disable-color\n");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sawLog(QStringLiteral("core ready")); }));
    EXPECT_TRUE(logs.contains(QStringLiteral("[sing-box] core ready\n")));

    // While the core is known, a start writes nothing, starts nothing and reports nothing.
    start(config({{QStringLiteral("exit_code"), 9}}), true);
    EXPECT_EQ(readFile(configPath), text.toUtf8());
    EXPECT_EQ(events.size(), 1);
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_TRUE(inspector.runsProgram(pid, corePath));
}

TEST_F(BridgeTest, AStartThatCannotRunTheCoreThrowsAndLeavesNothingKnown) {
    ASSERT_TRUE(QFile::remove(corePath));
    EXPECT_THROW(start(config(), true), AppException);
    EXPECT_FALSE(bridge->hasProcess());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(QFile::exists(pidFile()));

    // The next start, with the core back in place, runs.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_CORE_PATH), corePath));
    start(config(), false);
    EXPECT_GT(reportedPid(), 0);
}

TEST_F(BridgeTest, OnAFullDiskTheStartFailsAndTheOldConfigurationStays) {
    const QString configPath = appDir.file(CoreBridge::kConfigFileName);
    const QByteArray old = "{\"old\": true}";
    writeFile(configPath, old);
    const QString text = config({{QStringLiteral("padding"), QString(4096, u'x')}});
    {
        testsupport::FileSizeLimit full(64);
        EXPECT_THROW(start(text, true), AppException);
    }
    EXPECT_EQ(readFile(configPath), old);
    EXPECT_FALSE(bridge->hasProcess());
    EXPECT_TRUE(events.isEmpty());

    start(text, false);
    EXPECT_EQ(readFile(configPath), text.toUtf8());
    EXPECT_GT(reportedPid(), 0);
}

// How a run ends, and what the kill switch and the status report make of it.
struct EndCase {
    const char* name;
    QJsonObject script;
    bool killSwitch;
    bool expectRules;
    QString expectExitLog;  // a log line that shows the run is over
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class BridgeEndTest : public BridgeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BridgeEndTest, FailureIsHandledOnceWithTheKillSwitchWhenArmed) {
    const EndCase& c = GetParam();
    start(config(c.script), c.killSwitch);
    const qint64 pid = reportedPid();
    ASSERT_GT(pid, 0);

    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }))
        << events.join(u' ').toStdString();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sawLog(c.expectExitLog); }))
        << logs.join(u' ').toStdString();
    settle();

    // One end, one set of rules; the rules are reported before the end.
    QStringList expected{QStringLiteral("status:%1").arg(pid)};
    if (c.expectRules) expected << QStringLiteral("killswitch:true");
    expected << QStringLiteral("status:none");
    EXPECT_EQ(events, expected);
    EXPECT_EQ(runner.lines(), c.expectRules ? killSwitchLines() : QStringList());
    EXPECT_EQ(logs.contains(QStringLiteral("[killswitch] Активен")), c.expectRules);
    EXPECT_FALSE(bridge->hasProcess());
    EXPECT_TRUE(inspector.executablePath(pid).isEmpty()) << "the core must be gone";
    // The pid file still names the core this process started.
    EXPECT_EQ(readFile(pidFile()), QByteArray::number(pid));
}

const QString kExitLog = QStringLiteral("[sing-box] Процесс завершён с кодом: ");

INSTANTIATE_TEST_SUITE_P(
    Ends, BridgeEndTest,
    ::testing::Values(
        // The bridge ends the core itself on the error line.
        EndCase{"ErrorLine", errorScript(), true, true, kExitLog},
        // The core also exits by itself right after its error line: still one failure.
        EndCase{"ErrorLineThenExit", errorScript(0), true, true, kExitLog},
        EndCase{"ExitOnItsOwn",
                {{QStringLiteral("exit_code"), 3}, {QStringLiteral("exit_after_ms"), 50}},
                true,
                true,
                kExitLog + QStringLiteral("3")},
        EndCase{"FatalWithoutBlankBeforeBracket",
                {{QStringLiteral("stderr_lines"),
                  QJsonArray{QStringLiteral("FATAL[0000] bad config")}}},
                true,
                true,
                kExitLog},
        EndCase{"KillSwitchOff", errorScript(0), false, false, kExitLog}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, ErrorTextWithoutTheBracketOrSplitAcrossTwoChunksIsNotAFailure) {
    struct Case {
        const char* name;
        QJsonObject script;
        QString lastPiece;  // the log ends with this once everything arrived
    };
    const Case cases[] = {
        // Cut inside "ERROR[": neither chunk holds the whole pattern.
        {"split line",
         {{QStringLiteral("stderr_lines"), QJsonArray{QStringLiteral("xray ERROR[0001] broken")}},
          {QStringLiteral("split_writes"), true},
          {QStringLiteral("split_at"), 8}},
         QStringLiteral("[sing-box] OR[0001] broken\n")},
        {"no bracket",
         {{QStringLiteral("stderr_lines"),
           QJsonArray{QStringLiteral("ERROR: something"), QStringLiteral("error [x]")}}},
         QStringLiteral("error [x]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeBridge();
        events.clear();
        logs.clear();
        start(config(c.script), true);
        const qint64 pid = reportedPid();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sawLog(c.lastPiece); }))
            << logs.join(u'|').toStdString();
        settle();
        EXPECT_EQ(events, QStringList{QStringLiteral("status:%1").arg(pid)});
        EXPECT_TRUE(runner.calls.isEmpty());
        EXPECT_TRUE(inspector.runsProgram(pid, corePath));
    }
}

TEST_F(BridgeTest, UserStopNeverSetsRulesAndReportsTheEndOnce) {
    start(config(), true);
    const qint64 pid = reportedPid();
    awaitTask(bridge->stopV2Ray());
    EXPECT_FALSE(bridge->hasProcess());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    settle();
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("status:%1").arg(pid), QStringLiteral("status:none")}));
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_EQ(readFile(pidFile()), QByteArray::number(pid));

    // The user's stop belonged to that run only: the next run's failure blocks traffic.
    events.clear();
    start(config({{QStringLiteral("exit_code"), 1}}), true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    EXPECT_EQ(runner.lines(), killSwitchLines());
}

TEST_F(BridgeTest, ImitatedErrorEndsTheCoreAsAFailure) {
    start(config(), true);
    const qint64 pid = reportedPid();
    bridge->imitateConnectionError();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    settle();
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("status:%1").arg(pid), QStringLiteral("killswitch:true"),
                           QStringLiteral("status:none")}));
    EXPECT_EQ(runner.lines(), killSwitchLines());
}

// A helper the core started in its process group goes with the core, however the core ends:
// the app may run on for hours, and a later kill of the app would leave the helper behind.
TEST_F(BridgeTest, AHelperOfTheCoreEndsWithTheCoreHoweverTheCoreEnds) {
    struct Case {
        const char* name;
        QJsonObject script;
        std::function<void(qint64 core)> end;
    };
    const QList<Case> cases = {
        {"killed from outside", {}, [](qint64 core) { ::kill(pid_t(core), SIGKILL); }},
        {"exits by itself", {{QStringLiteral("exit_after_ms"), 200}}, [](qint64) {}},
        {"stopped by the user", {}, [this](qint64) { awaitTask(bridge->stopV2Ray()); }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = workDir.filePath(QStringLiteral("helper%1.pid").arg(++round));
        QJsonObject script = c.script;
        script.insert(QStringLiteral("helper_pid_file"), file);
        events.clear();
        start(config(script), false);
        const qint64 core = reportedPid();
        const qint64 helper = helperFrom(file);
        ASSERT_GT(helper, 0);

        c.end(core);
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !alive(helper); }, 5000));
        EXPECT_FALSE(bridge->hasProcess());
    }
}

TEST_F(BridgeTest, LateExitOfAReplacedCoreLeavesTheCurrentOneAlone) {
    start(config(), true);
    const qint64 first = reportedPid();
    // A reconnect: the first core is ended and the next one starts before its exit is seen.
    awaitTask(bridge->stopV2Ray());
    start(config(), true);
    const qint64 second = reportedPid();
    ASSERT_NE(first, second);

    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return inspector.executablePath(first).isEmpty() && sawLog(kExitLog); }));
    settle();
    EXPECT_EQ(events, (QStringList{QStringLiteral("status:%1").arg(first),
                                   QStringLiteral("status:%1").arg(second)}));
    EXPECT_TRUE(runner.calls.isEmpty());
    EXPECT_TRUE(bridge->hasProcess());
    EXPECT_TRUE(inspector.runsProgram(second, corePath));

    // The current core's own handlers still work.
    bridge->imitateConnectionError();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    settle();
    EXPECT_EQ(events.mid(2),
              (QStringList{QStringLiteral("killswitch:true"), QStringLiteral("status:none")}));
    EXPECT_EQ(runner.lines(), killSwitchLines());
}

TEST_F(BridgeTest, ResetAfterAFailureIsNotFollowedByThatFailuresRules) {
    // The user of the bridge reconnects as soon as the end is reported, which resets the rules;
    // the exit that follows the error line must not bring them back.
    bool resetStarted = false;
    CoreBridgeCallbacks callbacks{
        [&](std::optional<qint64> pid) {
            events << (pid ? QStringLiteral("status:%1").arg(*pid) : QStringLiteral("status:none"));
            if (!pid && !resetStarted) {
                resetStarted = true;
                runDetached(bridge->resetKillSwitch(), QStringLiteral("test reset"));
            }
        },
        [&](const QString& text) { logs << text; },
        [&](const QString& text) { events << QStringLiteral("error:") + text; },
        [&](bool blocked) {
            events << QStringLiteral("killswitch:%1").arg(blocked ? "true" : "false");
        },
    };
    bridge = std::make_unique<CoreBridge>(
        callbacks, CoreBridgeServices{launcher, runner, inspector, &logger, workDir.path()});
    start(config(errorScript(0)), true);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return count(QStringLiteral("killswitch:false")) > 0 && sawLog(kExitLog); }));
    settle();
    EXPECT_EQ(runner.lines(), killSwitchLines() + resetLines());
    EXPECT_EQ(count(QStringLiteral("status:none")), 1);
    EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
}

TEST_F(BridgeTest, KillSwitchIsActiveOnlyWhenEveryCommandSucceeded) {
    const QString marker = workDir.filePath(CoreBridge::kIpv6MarkerFileName);
    const QString ipv6On = netsh({"interface", "ipv6", "set", "state", "enabled"});
    struct Case {
        int failingStep;  // 1..4
        bool cannotRun;   // the command could not run at all, rather than being refused
        bool undoIpv6;    // IPv6 went off (or may have): the undo turns it on again
    };
    const Case cases[] = {{1, false, false}, {2, false, false}, {3, false, false},
                          {4, false, true},  {1, true, false},  {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "step " << c.failingStep << (c.cannotRun ? " cannot run" : " refused"));
        makeBridge();
        events.clear();
        logs.clear();
        runner.calls.clear();
        runner.answer = [&](const QString&, const QStringList&) -> CommandResult {
            if (runner.calls.size() != c.failingStep) return CommandResult{0, {}, {}};
            if (c.cannotRun) throw AppException(QStringLiteral("not available on this platform"));
            return CommandResult{1, "The requested operation requires elevation.\r\n", {}};
        };
        start(config({{QStringLiteral("exit_code"), 2}}), true);
        const qint64 pid = reportedPid();
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
        settle();

        // Nothing after the failing command but the undo of what may have gone in.
        QStringList undo = resetLines();
        if (!c.undoIpv6) undo.removeAll(ipv6On);
        EXPECT_EQ(runner.lines(), killSwitchLines().mid(0, c.failingStep) + undo);
        // No "active" report: the switch is off, as the firewall is; the end is still reported.
        ASSERT_EQ(events.size(), 3) << events.join(u'\n').toStdString();
        EXPECT_EQ(events[0], QStringLiteral("status:%1").arg(pid));
        const QString failing = CommandRunner::describe(
            QStringLiteral("netsh"), bridge->killSwitchCommands()[c.failingStep - 1]);
        if (c.cannotRun) {
            EXPECT_EQ(events[1], QStringLiteral("error:[killswitch] Ошибка активации: Exception: "
                                                "not available on this platform"));
        } else {
            EXPECT_EQ(events[1],
                      QStringLiteral("error:[killswitch] Ошибка активации: ") + failing +
                          QStringLiteral(
                              " exited with code 1: The requested operation requires elevation."));
        }
        EXPECT_EQ(events[2], QStringLiteral("status:none"));
        EXPECT_FALSE(logs.contains(QStringLiteral("[killswitch] Активен")));
        EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
        EXPECT_FALSE(QFile::exists(marker));
    }
    runner.answer = nullptr;
    // Every exit code was logged, the failing one as a warning.
    bool warned = false;
    for (const LogEntry& entry : logger.history())
        warned =
            warned || (entry.kind == u"warning" && entry.message.contains(u"exited with code 1"));
    EXPECT_TRUE(warned);
}

TEST_F(BridgeTest, AnActivationThatCannotBeUndoneIsNoProtectionButALeftOverToLift) {
    // The inbound rule is refused; then even the removal of the outbound rule cannot be seen
    // through.
    runner.answer = [&](const QString&, const QStringList& arguments) -> CommandResult {
        const QString line = arguments.join(u' ');
        if (line.contains(u"add rule name=KillSwitch_in"))
            return CommandResult{1, "Access is denied.\r\n", {}};
        if (line.contains(u"delete rule name=KillSwitch_out"))
            throw AppException(QStringLiteral("netsh did not finish in time"));
        return CommandResult{0, {}, {}};
    };
    start(config({{QStringLiteral("exit_code"), 2}}), true);
    const qint64 pid = reportedPid();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    settle();
    // Every step of the undo is tried.
    QStringList undo = resetLines();
    undo.removeAt(2);  // IPv6 was never turned off
    EXPECT_EQ(runner.lines(), killSwitchLines().mid(0, 2) + undo);
    ASSERT_EQ(events.size(), 4) << events.join(u'\n').toStdString();
    EXPECT_EQ(events[0], QStringLiteral("status:%1").arg(pid));
    // Never "active": a rule that may stay is no protection. Its user hears it stays.
    EXPECT_TRUE(events[1].startsWith(QStringLiteral("error:[killswitch] Ошибка активации: ")));
    EXPECT_EQ(events[2], QStringLiteral("liftfailed:Exception: netsh did not finish in time"));
    EXPECT_EQ(events[3], QStringLiteral("status:none"));
    EXPECT_EQ(count(QStringLiteral("killswitch:true")), 0);
    EXPECT_TRUE(bridge->mayHaveKillSwitchRules());

    // The next lift removes it.
    runner.answer = nullptr;
    runner.calls.clear();
    events.clear();
    awaitTask(bridge->resetKillSwitch());
    EXPECT_EQ(runner.lines(), undo);
    EXPECT_EQ(events, QStringList{QStringLiteral("killswitch:false")});
    EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
}

TEST_F(BridgeTest, ActivationWhereNoStepTakesEffectIsNoProtectionAndLeavesNothingToLift) {
    struct Case {
        const char* name;
        std::function<CommandResult()> answer;
    };
    const Case cases[] = {
        // Not elevated: every netsh step is refused.
        {"every step refused",
         [] {
             return CommandResult{1, "The requested operation requires elevation.\r\n", {}};
         }},
        // No netsh on this platform: nothing ever runs.
        {"no firewall on this platform",
         []() -> CommandResult {
             throw CommandNotStarted(QStringLiteral("not available on this platform"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeBridge();
        events.clear();
        runner.calls.clear();
        runner.answer = [&](const QString&, const QStringList&) { return c.answer(); };
        start(config({{QStringLiteral("exit_code"), 2}}), true);
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
        settle();
        EXPECT_EQ(count(QStringLiteral("killswitch:true")), 0) << events.join(u'\n').toStdString();
        for (const QString& event : events)
            EXPECT_FALSE(event.startsWith(u"liftfailed:")) << event.toStdString();
        EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
        EXPECT_FALSE(QFile::exists(workDir.filePath(CoreBridge::kIpv6MarkerFileName)));
    }
}

TEST_F(BridgeTest, ResetRemovesTheRulesInOrderAndTurnsOnOnlyTheIpv6ItTurnedOff) {
    const QString marker = workDir.filePath(CoreBridge::kIpv6MarkerFileName);
    const QStringList deletesOnly = resetLines().mid(0, 2) + resetLines().mid(3);
    // Deleting a rule that is not there fails too: that is no failure of the reset.
    runner.answer = [](const QString&, const QStringList& arguments) {
        return CommandResult{arguments.contains(QStringLiteral("delete")) ? 1 : 0, {}, {}};
    };
    // IPv6 was never turned off by this app: the user's setting is left alone.
    awaitTask(bridge->resetKillSwitch());
    EXPECT_EQ(runner.lines(), deletesOnly);
    EXPECT_EQ(events, QStringList{QStringLiteral("killswitch:false")});
    EXPECT_TRUE(logs.contains(QStringLiteral("[killswitch] Неактивен")));

    // An earlier run recorded turning it off: it goes back on and the record goes.
    writeFile(marker, "1");
    runner.calls.clear();
    awaitTask(bridge->resetKillSwitch());
    EXPECT_EQ(runner.lines(), resetLines());
    EXPECT_FALSE(QFile::exists(marker));

    // A step that cannot be seen through fails the reset, but the others still run; the record
    // stays for the next one, and the state hears the block is not whole.
    writeFile(marker, "1");
    events.clear();
    runner.calls.clear();
    runner.answer = [](const QString&, const QStringList& arguments) -> CommandResult {
        if (arguments.contains(QStringLiteral("ipv6")))
            throw AppException(QStringLiteral("no netsh"));
        return CommandResult{0, {}, {}};
    };
    awaitTask(bridge->resetKillSwitch());
    EXPECT_EQ(runner.lines(), resetLines());
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("killswitch:false"),
                           QStringLiteral("error:[killswitch] Ошибка сброса: Exception: no netsh"),
                           QStringLiteral("liftfailed:Exception: no netsh")}));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(BridgeTest, APartialLiftLeavesTheStateAsTheFirewallIs) {
    struct Case {
        const char* name;
        const char* refused;  // the removal the firewall refuses
        bool stillWhole;      // what stays is still the whole block
    };
    // Once any part is gone the block is no longer whole; when every removal is refused the
    // whole block stays, and so does "blocked".
    const Case cases[] = {
        {"outbound rule refused", "delete rule name=KillSwitch_out", false},
        {"inbound rule refused", "delete rule name=KillSwitch_in", false},
        {"IPv6 refused", "ipv6 set state enabled", false},
        {"DNS rule refused", "delete rule name=KillSwitch_dns", false},
        {"every removal refused", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeBridge();
        events.clear();
        runner.answer = nullptr;
        start(config({{QStringLiteral("exit_code"), 2}}), true);
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return count(QStringLiteral("killswitch:true")) > 0; }));
        ASSERT_TRUE(
            testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
        events.clear();
        runner.calls.clear();
        const QString refused = QString::fromUtf8(c.refused);
        runner.answer = [refused](const QString&, const QStringList& arguments) {
            if (arguments.join(u' ').contains(refused))
                return CommandResult{1, "Access is denied.\r\n", {}};
            return CommandResult{0, {}, {}};
        };
        awaitTask(bridge->resetKillSwitch());
        // Every removal is tried, whatever failed before it.
        EXPECT_EQ(runner.lines(), resetLines());
        QStringList expected;
        if (!c.stillWhole) expected << QStringLiteral("killswitch:false");
        ASSERT_EQ(events.size(), expected.size() + 2) << events.join(u'\n').toStdString();
        EXPECT_EQ(events.mid(0, expected.size()), expected);
        EXPECT_TRUE(events[expected.size()].startsWith(
            QStringLiteral("error:[killswitch] Ошибка сброса: ")));
        EXPECT_TRUE(events[expected.size()].endsWith(QStringLiteral("Access is denied.")));
        EXPECT_TRUE(events.last().startsWith(QStringLiteral("liftfailed:")));
        EXPECT_TRUE(bridge->mayHaveKillSwitchRules());

        // Once the firewall lets go, the next lift removes what stayed.
        runner.answer = nullptr;
        events.clear();
        awaitTask(bridge->resetKillSwitch());
        EXPECT_EQ(events, QStringList{QStringLiteral("killswitch:false")});
        EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
    }
}

TEST_F(BridgeTest, StartUpCleanUpRemovesLeftoversAndReportsWhatStays) {
    const QString marker = workDir.filePath(CoreBridge::kIpv6MarkerFileName);
    const QStringList deletesOnly = resetLines().mid(0, 2) + resetLines().mid(3);
    const auto show = [&](const char* suffix) {
        return netsh({"advfirewall", "firewall", "show", "rule",
                      QStringLiteral("name=KillSwitch") + QString::fromUtf8(suffix)});
    };
    const auto ok = [] { return CommandResult{0, {}, {}}; };
    const auto no = [] { return CommandResult{1, "No rules match the specified criteria.", {}}; };
    const auto denied = [] { return CommandResult{1, "Access is denied.", {}}; };
    struct Case {
        const char* name;
        bool marker;
        std::function<CommandResult(const QString& line)> answer;
        QStringList lines;
        bool stays;  // reported as a failed lift
    };
    const Case cases[] = {
        {"no record of IPv6", false, [&](const QString&) { return ok(); }, deletesOnly, false},
        {"IPv6 turned off by an earlier run", true, [&](const QString&) { return ok(); },
         resetLines(), false},
        // A delete of a rule that is not there fails too: the firewall is asked.
        {"nothing left behind",
         false,
         [&](const QString&) { return no(); },
         {resetLines()[0], show("_out"), resetLines()[1], show("_in"), resetLines()[3],
          show("_dns")},
         false},
        {"inbound rule refused and still there",
         false,
         [&](const QString& line) {
             return line.contains(u"delete rule name=KillSwitch_in") ? denied() : ok();
         },
         {resetLines()[0], resetLines()[1], show("_in"), resetLines()[3]},
         true},
        {"IPv6 cannot be turned on", true,
         [&](const QString& line) { return line.contains(u"ipv6") ? denied() : ok(); },
         resetLines(), true},
        // Where there is no firewall no rule can be left; IPv6 recorded off is off all the same.
        {"no firewall on this platform", false,
         [&](const QString&) -> CommandResult {
             throw CommandNotStarted(QStringLiteral("not available on this platform"));
         },
         deletesOnly, false},
        {"no firewall, IPv6 recorded off", true,
         [&](const QString&) -> CommandResult {
             throw CommandNotStarted(QStringLiteral("not available on this platform"));
         },
         resetLines(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeBridge();
        events.clear();
        runner.calls.clear();
        QFile::remove(marker);
        if (c.marker) writeFile(marker, "1");
        runner.answer = [&](const QString&, const QStringList& arguments) {
            return c.answer(arguments.join(u' '));
        };
        awaitTask(bridge->cleanUpAfterEarlierRun());
        EXPECT_EQ(runner.lines(), c.lines);
        if (c.stays) {
            ASSERT_EQ(events.size(), 1) << events.join(u'\n').toStdString();
            EXPECT_TRUE(events[0].startsWith(u"liftfailed:")) << events[0].toStdString();
            EXPECT_TRUE(bridge->mayHaveKillSwitchRules());
            // What stayed is lifted by the next reset, once the firewall lets it.
            runner.answer = nullptr;
            events.clear();
            awaitTask(bridge->resetKillSwitch());
            EXPECT_EQ(events, QStringList{QStringLiteral("killswitch:false")});
            EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
            EXPECT_FALSE(QFile::exists(marker));
        } else {
            EXPECT_TRUE(events.isEmpty()) << events.join(u'\n').toStdString();
            EXPECT_FALSE(bridge->mayHaveKillSwitchRules());
            EXPECT_FALSE(QFile::exists(marker));
        }
    }
    bool logged = false;
    for (const LogEntry& entry : logger.history())
        logged = logged || entry.message.contains(u"start-up clean-up: Exception: not available");
    EXPECT_TRUE(logged);

    // Rules this process has set since are its own to lift: the clean-up leaves them.
    runner.answer = nullptr;
    makeBridge();
    start(config({{QStringLiteral("exit_code"), 2}}), true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(QStringLiteral("status:none")) > 0; }));
    runner.calls.clear();
    awaitTask(bridge->cleanUpAfterEarlierRun());
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(BridgeTest, RuleNamesAndArgumentListsAreExact) {
    EXPECT_EQ(bridge->killSwitchRuleName(), QStringLiteral("KillSwitch"));
    const QList<QStringList> set = bridge->killSwitchCommands();
    ASSERT_EQ(set.size(), 4);
    EXPECT_EQ(set[0], (QStringList{"advfirewall", "firewall", "add", "rule", "name=KillSwitch_out",
                                   "dir=out", "action=block", "profile=any", "enable=yes"}));
    EXPECT_EQ(set[1], (QStringList{"advfirewall", "firewall", "add", "rule", "name=KillSwitch_in",
                                   "dir=in", "action=block", "profile=any", "enable=yes"}));
    EXPECT_EQ(set[2], (QStringList{"interface", "ipv6", "set", "state", "disabled"}));
    EXPECT_EQ(set[3], (QStringList{"advfirewall", "firewall", "add", "rule", "name=KillSwitch_dns",
                                   "dir=out", "action=block", "protocol=UDP", "remoteport=53",
                                   "profile=any", "enable=yes"}));
    const QList<QStringList> reset = bridge->killSwitchResetCommands();
    ASSERT_EQ(reset.size(), 4);
    EXPECT_EQ(reset[0],
              (QStringList{"advfirewall", "firewall", "delete", "rule", "name=KillSwitch_out"}));
    EXPECT_EQ(reset[1],
              (QStringList{"advfirewall", "firewall", "delete", "rule", "name=KillSwitch_in"}));
    EXPECT_EQ(reset[2], (QStringList{"interface", "ipv6", "set", "state", "enabled"}));
    EXPECT_EQ(reset[3],
              (QStringList{"advfirewall", "firewall", "delete", "rule", "name=KillSwitch_dns"}));
}

}  // namespace

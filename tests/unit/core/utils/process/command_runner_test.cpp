/*
 * Puts three command runners through the same run(program, arguments) call and checks exit codes,
 * output and errors. One starts real programs, one refuses to run and logs the command instead,
 * and one hands netsh commands to a fake program at FAKE_NETSH_PATH. The firewall tests steer that
 * fake through two environment variables, one naming its JSON state file and one listing the
 * commands to refuse, and read the state file back after each step.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "await_task.h"
#include "seam_guard.h"

namespace {

TEST(ProcessCommandRunnerTest, RunsWithoutAShellAndReportsExitCodeAndOutput) {
    ProcessCommandRunner runner;
    // A blank and a shell metacharacter stay inside one argument.
    const CommandResult echo = testsupport::awaitTask(runner.run("/bin/echo", {"a b", "$(id)"}));
    EXPECT_EQ(echo.exitCode, 0);
    EXPECT_EQ(echo.standardOutput, "a b $(id)\n");

    // A program that starts and then fails is an ordinary result: exit code 3 and the stderr text
    // come back without an exception.
    const CommandResult failing =
        testsupport::awaitTask(runner.run("/bin/sh", {"-c", "echo oops >&2; exit 3"}));
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_FALSE(failing.succeeded());
    EXPECT_EQ(failing.standardError, "oops\n");

    // A program that cannot be started has no exit code to report, so this case throws instead.
    EXPECT_THROW(testsupport::awaitTask(runner.run("/no/such/program", {})), AppException);
}

TEST(UnavailableCommandRunnerTest, DoesNotPretendAndLogsWhatItWouldRun) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    testsupport::SeamGuard seams;
    // The runner is given no logger, so the guard puts this one where the runner looks it up;
    // history() then shows what was logged.
    seams.use<AppLogger>(logger);
    UnavailableCommandRunner runner;
    try {
        testsupport::awaitTask(
            runner.run("netsh", {"interface", "ipv6", "set", "state", "disabled"}));
        FAIL() << "expected a failure";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "not available on this platform");
    }
    EXPECT_EQ(logger.history().last().message,
              "command not run (not available on this platform): netsh interface ipv6 set state "
              "disabled");
}

// The stand-in firewall as the kill switch drives it: rules by name, the IPv6 state, and a
// refused step that changes nothing.
class StandInFirewallTest : public ::testing::Test {
protected:
    // Settings reach the fake through the environment. Clearing the refusal list keeps one left by
    // an earlier test from failing steps here.
    void SetUp() override {
        qputenv("FAKE_NETSH_STATE", state().toUtf8());
        qunsetenv("FAKE_NETSH_REFUSE");
    }
    // The environment belongs to the whole process and would outlive the fixture, leaving a path
    // into a temporary folder that is gone.
    void TearDown() override {
        qunsetenv("FAKE_NETSH_STATE");
        qunsetenv("FAKE_NETSH_REFUSE");
    }
    QString state() const { return dir.filePath(QStringLiteral("firewall.json")); }
    // Splits at every blank, so no single argument may contain one: "interface ipv6 set state
    // disabled" becomes five arguments.
    CommandResult netsh(const QString& line) {
        return testsupport::awaitTask(runner.run(QStringLiteral("netsh"), line.split(u' ')));
    }
    // No state file means no rules. Duplicates and file order are kept, because the tests compare
    // the whole list.
    QStringList ruleNames() const {
        QFile file(state());
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList names;
        for (const QJsonValue& rule :
             QJsonDocument::fromJson(file.readAll()).object().value(u"rules").toArray())
            names << rule.toObject().value(u"name").toString();
        return names;
    }
    // Before the first change there is no state file, and IPv6 counts as enabled.
    QString ipv6() const {
        QFile file(state());
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("enabled");
        return QJsonDocument::fromJson(file.readAll()).object().value(u"ipv6").toString();
    }

    QTemporaryDir dir;
    StandInCommandRunner runner{QStringLiteral(FAKE_NETSH_PATH)};
};

TEST_F(StandInFirewallTest, KeepsRulesByNameAndTheIpv6State) {
    struct Step {
        const char* line;
        int exitCode;
        QStringList rules;  // after the step
        const char* ipv6;
    };
    // The steps share one state file, so each row builds on the rows above it and their order
    // matters. The first delete of KS_out takes both copies and leaves KS_in; the second finds
    // nothing and returns 1 with the state unchanged.
    const Step steps[] = {
        {"advfirewall firewall add rule name=KS_out dir=out action=block profile=any enable=yes",
         0,
         {"KS_out"},
         "enabled"},
        // The same name twice is two rules, as on Windows.
        {"advfirewall firewall add rule name=KS_out dir=out action=block",
         0,
         {"KS_out", "KS_out"},
         "enabled"},
        {"advfirewall firewall add rule name=KS_in dir=in action=block",
         0,
         {"KS_out", "KS_out", "KS_in"},
         "enabled"},
        {"interface ipv6 set state disabled", 0, {"KS_out", "KS_out", "KS_in"}, "disabled"},
        {"advfirewall firewall show rule name=KS_in", 0, {"KS_out", "KS_out", "KS_in"}, "disabled"},
        // Deleting by name removes every rule of that name.
        {"advfirewall firewall delete rule name=KS_out", 0, {"KS_in"}, "disabled"},
        {"advfirewall firewall delete rule name=KS_out", 1, {"KS_in"}, "disabled"},
        {"advfirewall firewall add rule name=broken", 1, {"KS_in"}, "disabled"},
        {"interface ipv6 set state sideways", 1, {"KS_in"}, "disabled"},
        {"interface ipv6 set state enabled", 0, {"KS_in"}, "enabled"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        EXPECT_EQ(netsh(QString::fromUtf8(step.line)).exitCode, step.exitCode);
        EXPECT_EQ(ruleNames(), step.rules);
        EXPECT_EQ(ipv6(), QString::fromUtf8(step.ipv6));
    }
}

TEST_F(StandInFirewallTest, ARefusedStepChangesNothingAndOtherProgramsStayUnavailable) {
    // Two refusals separated by a semicolon, each only a part of a command line. The first matches
    // adding KS_in but not adding KS_out.
    qputenv("FAKE_NETSH_REFUSE", "add rule name=KS_in;ipv6 set state disabled");
    EXPECT_EQ(netsh("advfirewall firewall add rule name=KS_out dir=out action=block").exitCode, 0);
    const CommandResult refused =
        netsh("advfirewall firewall add rule name=KS_in dir=in action=block");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.standardOutput.contains("Access is denied."))
        << refused.standardOutput.toStdString();
    EXPECT_EQ(netsh("interface ipv6 set state disabled").exitCode, 1);
    EXPECT_EQ(ruleNames(), QStringList{"KS_out"});
    // KS_out was added, so the state file exists and this value is read from it, not from the
    // default in ipv6().
    EXPECT_EQ(ipv6(), QStringLiteral("enabled"));
    // Deleting the refused rule's name is not refused.
    EXPECT_EQ(netsh("advfirewall firewall delete rule name=KS_out").exitCode, 0);

    EXPECT_THROW(testsupport::awaitTask(runner.run(QStringLiteral("taskkill"), {"/PID", "1"})),
                 AppException);
}

}  // namespace

#include <gtest/gtest.h>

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

    const CommandResult failing =
        testsupport::awaitTask(runner.run("/bin/sh", {"-c", "echo oops >&2; exit 3"}));
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_FALSE(failing.succeeded());
    EXPECT_EQ(failing.standardError, "oops\n");

    EXPECT_THROW(testsupport::awaitTask(runner.run("/no/such/program", {})), AppException);
}

TEST(UnavailableCommandRunnerTest, DoesNotPretendAndLogsWhatItWouldRun) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    testsupport::SeamGuard seams;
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

}  // namespace

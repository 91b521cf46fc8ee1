// The autostart entry's own `reg` command lines against Wine's real reg.exe, in a fresh prefix.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "await_task.h"
#include "core/utils/process/command_runner.h"
#include "presentation/bloc/autostart_cubit/autostart_entry.h"

namespace {

// Gives the first candidate that can be executed, or an empty string, on which the test skips
// itself.
QString winePath() {
    for (const QString& candidate :
         {QStringLiteral("/usr/lib/wine/wine64"), QStringLiteral("/usr/bin/wine64")})
        if (QFileInfo(candidate).isExecutable()) return candidate;
    return {};
}

// Runs "<program>.exe" with its arguments under Wine in one prefix.
class WineCommandRunner : public CommandRunner {
public:
    WineCommandRunner(QString wine, QString prefix)
        : m_wine(std::move(wine)), m_prefix(std::move(prefix)) {}

    // Blocks until the process ends, so the task is already complete when the caller gets it. The
    // entry's `reg` becomes `reg.exe` as Wine's first argument.
    QCoro::Task<CommandResult> run(QString program, QStringList arguments) override {
        QStringList wineArguments{program + QStringLiteral(".exe")};
        wineArguments += arguments;
        co_return runBlocking(wineArguments, 60000);
    }

    CommandResult runBlocking(const QStringList& arguments, int timeoutMs) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINEPREFIX"), m_prefix);
        // Turns off Wine's debug messages, which would otherwise mix with the standard error of
        // the command.
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // With these two libraries disabled, a new prefix does not offer to install Mono and
        // Gecko, a prompt that nobody could answer here.
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
        // Without a display Wine cannot open windows, so the run does not depend on a desktop
        // session.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(m_wine, arguments);
        if (!process.waitForFinished(timeoutMs)) {
            // The killed process is waited for as well, so that it has ended before QProcess is
            // destroyed. The exit code -1 counts as a failure for callers that compare with 0.
            process.kill();
            process.waitForFinished(5000);
            return CommandResult{-1, {}, "timed out"};
        }
        return CommandResult{process.exitCode(), process.readAllStandardOutput(),
                             process.readAllStandardError()};
    }

    // WINEPREFIX selects which server `-k` ends, so it must be the same prefix that the commands
    // used. The program is looked up in the folder of m_wine.
    void stopServer() {
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WINEPREFIX"), m_prefix);
        server.setProcessEnvironment(env);
        server.start(QFileInfo(m_wine).absolutePath() + QStringLiteral("/wineserver"),
                     {QStringLiteral("-k")});
        server.waitForFinished(10000);
    }

private:
    QString m_wine;
    QString m_prefix;
};

TEST(AutostartUnderWineTest, TheEntrysCommandsAddQueryAndDeleteTheQuotedValue) {
    const QString wine = winePath();
    if (wine.isEmpty()) GTEST_SKIP() << "wine64 is not installed (Debian package wine64)";
    QTemporaryDir prefix;
    // The subfolder does not exist yet, so wineboot creates the prefix from nothing. That is why
    // it gets 120 seconds, twice the limit of a `reg` call.
    WineCommandRunner runner(wine, prefix.path() + QStringLiteral("/prefix"));
    const CommandResult boot =
        runner.runBlocking({QStringLiteral("wineboot"), QStringLiteral("--init")}, 120000);
    // A failed boot says nothing about the command lines, so the test is skipped, not failed. The
    // server may be running already and is stopped first.
    if (boot.exitCode != 0) {
        runner.stopServer();
        GTEST_SKIP() << "Wine cannot start here: " << boot.standardError.toStdString();
    }

    RegistryAutostartEntry entry(runner);
    const QString name = QStringLiteral("Vove ZAZ");
    EXPECT_FALSE(testsupport::awaitTask(entry.isEnabled(name)));  // query before add fails
    // The space in "Program Files" makes the quoting of the data matter.
    testsupport::awaitTask(
        entry.enable(name, QStringLiteral("C:\\Program Files\\VoveZAZ\\RuvaDid.exe")));
    EXPECT_TRUE(testsupport::awaitTask(entry.isEnabled(name)));

    // The value's name carries its quote characters, and so does its data.
    const CommandResult listed = testsupport::awaitTask(runner.run(
        QStringLiteral("reg"), {QStringLiteral("query"), RegistryAutostartEntry::kRunKey}));
    EXPECT_TRUE(listed.standardOutput.contains("\"Vove ZAZ\""))
        << listed.standardOutput.toStdString();
    EXPECT_TRUE(listed.standardOutput.contains("\"C:\\Program Files\\VoveZAZ\\RuvaDid.exe\""));

    testsupport::awaitTask(entry.disable(name));
    EXPECT_FALSE(testsupport::awaitTask(entry.isEnabled(name)));
    // Must run before the temporary folder is removed at the end of the scope. The checks above
    // are EXPECT, not ASSERT, so a failed one still reaches this line.
    runner.stopServer();
}

}  // namespace

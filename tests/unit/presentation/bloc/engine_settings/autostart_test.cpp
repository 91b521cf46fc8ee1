/*
 * Drives the autostart switch against two kinds of system: a one-value fake of `reg` reached
 * through a recording command runner, and real desktop-entry files in temporary folders. In the
 * registry tests a cubit call goes through RegistryAutostartEntry to the runner, whose answer
 * callback asks the fake, and the exit code comes back as the cubit's state. The recorded command
 * lines then show what was run and in which order. The desktop-entry tests read the written file
 * back instead. Cubit operations are tasks, so awaitTask has to finish them before the state is
 * read.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_entry.h"
#include "recording_command_runner.h"

using testsupport::awaitTask;

namespace {

// Spelled out here rather than taken from the entry, so a changed key in the entry fails the
// comparison of command lines.
const QString kKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// `reg` over one Run value: query finds it once added, delete removes it.
struct FakeRegistry {
    bool present = false;
    bool refuseWrites = false;  // add and delete run but change nothing (as without access)

    // Looks only at the verb. Key, name and data are ignored here, so they are checked solely
    // through the recorded lines.
    CommandResult answer(const QString&, const QStringList& args) {
        const QString verb = args.value(0);
        if (verb == u"query") return {present ? 0 : 1, {}, {}};
        if (refuseWrites) return {1, {}, {}};
        if (verb == u"add") present = true;
        if (verb == u"delete") {
            // Lets a second disable meet a failing delete, as it would with a value that is
            // already gone.
            if (!present) return {1, {}, {}};
            present = false;
        }
        return {0, {}, {}};
    }
};

class AutostartTest : public ::testing::Test {
protected:
    AutostartTest() {
        // The callback reads the registry at the time of each call, so a test can change `present`
        // or `refuseWrites` between two operations.
        runner.answer = [this](const QString& p, const QStringList& a) {
            return registry.answer(p, a);
        };
    }

    // Built on first use and kept, so a test can prepare the fake first, or reset m_cubit to get a
    // cubit with a new state.
    AutostartCubit& cubit() {
        if (!m_cubit)
            m_cubit = std::make_unique<AutostartCubit>(
                logger, std::make_unique<RegistryAutostartEntry>(runner),
                QStringLiteral("Vove ZAZ"));
        return *m_cubit;
    }

    // Expected lines join program and arguments with "|". The quote characters are part of the
    // name argument itself.
    static QString query() { return "reg|query|" + kKey + "|/v|\"Vove ZAZ\""; }
    static QString add() {
        return "reg|add|" + kKey + "|/v|\"Vove ZAZ\"|/t|REG_SZ|/d|\"" +
               AutostartCubit::executablePath() + "\"|/f";
    }
    static QString remove() { return "reg|delete|" + kKey + "|/v|\"Vove ZAZ\"|/f"; }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    FakeRegistry registry;
    RecordingCommandRunner runner;
    // Declared after the logger and the runner, so it is destroyed before them.
    std::unique_ptr<AutostartCubit> m_cubit;
};

TEST_F(AutostartTest, RunValueIsQueriedAddedAndDeletedWithQuotedNameAndPath) {
    EXPECT_FALSE(cubit().state());

    awaitTask(cubit().checkIsAutostartEnabled());
    EXPECT_FALSE(cubit().state());  // query before add fails

    awaitTask(cubit().enableAutostart());
    EXPECT_TRUE(cubit().state());
    awaitTask(cubit().checkIsAutostartEnabled());
    EXPECT_TRUE(cubit().state());  // add then query succeeds

    // Enabling again overwrites silently.
    awaitTask(cubit().enableAutostart());
    EXPECT_TRUE(cubit().state());

    awaitTask(cubit().disableAutostart());
    EXPECT_FALSE(cubit().state());
    // Disabling when there is no value still shows the switch off.
    awaitTask(cubit().disableAutostart());
    EXPECT_FALSE(cubit().state());

    // Six calls give ten lines: a check is one query, a change is its command plus a query, so 1 +
    // 2 + 1 + 2 + 2 + 2. Constructing the cubit and reading its state run nothing.
    EXPECT_EQ(runner.lines(), (QStringList{query(), add(), query(), query(), add(), query(),
                                           remove(), query(), remove(), query()}));
    // The path is that of the running program, so renaming the test executable breaks this line.
    EXPECT_TRUE(AutostartCubit::executablePath().endsWith(QStringLiteral("engine_settings_tests")));
}

TEST_F(AutostartTest, SwitchShowsWhatTheSystemHoldsAfterARefusedChange) {
    registry.refuseWrites = true;
    // The add exits with 1 and the query after it finds nothing, so the switch stays off.
    awaitTask(cubit().enableAutostart());
    EXPECT_FALSE(cubit().state());

    // Set directly, since the fake now refuses the add. The later delete leaves the value in place
    // and the query after it turns the answer back to on: the state follows the query, not the
    // request.
    registry.present = true;
    awaitTask(cubit().checkIsAutostartEnabled());
    ASSERT_TRUE(cubit().state());
    awaitTask(cubit().disableAutostart());
    EXPECT_TRUE(cubit().state());
}

TEST_F(AutostartTest, RegThatCannotRunIsLoggedAndKeepsTheState) {
    // `present` is chosen so that a wrong change of state would show: enabling starts from off,
    // disabling from on, and the check starts from on so that a failure taken for "not found"
    // would be noticed.
    struct Case {
        std::function<QCoro::Task<>(AutostartCubit&)> operation;
        bool present;
        const char* logged;
    } cases[] = {
        {[](AutostartCubit& c) { return c.checkIsAutostartEnabled(); }, true,
         "autostart_cubit isAutostartEnabled error: Exception: reg is missing"},
        {[](AutostartCubit& c) { return c.enableAutostart(); }, false,
         "autostart_cubit enableAutostart error: Exception: reg is missing"},
        {[](AutostartCubit& c) { return c.disableAutostart(); }, true,
         "autostart_cubit disableAutostart error: Exception: reg is missing"},
    };
    for (const Case& c : cases) {
        m_cubit.reset();
        registry.present = c.present;
        // The previous case left a throwing callback behind, so the working one has to return
        // before the starting state can be read.
        runner.answer = [this](const QString& p, const QStringList& a) {
            return registry.answer(p, a);
        };
        awaitTask(cubit().checkIsAutostartEnabled());
        ASSERT_EQ(cubit().state(), c.present);

        // A throw means that the program could not be run at all, unlike the exit code 1 of a
        // command that ran and failed.
        runner.answer = [](const QString&, const QStringList&) -> CommandResult {
            throw AppException(QStringLiteral("reg is missing"));
        };
        awaitTask(c.operation(cubit()));
        EXPECT_EQ(cubit().state(), c.present) << c.logged;
        // last() needs a non-empty list. The logger outlives the cases, so the newest entry is the
        // one that belongs to this case.
        ASSERT_FALSE(logger.history().isEmpty());
        EXPECT_EQ(logger.history().last().kind, QStringLiteral("error"));
        EXPECT_EQ(logger.history().last().message, QString::fromUtf8(c.logged));
    }
}

TEST(XdgAutostartTest, DesktopEntryIsWrittenAndRemoved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("config/autostart"));  // created on demand
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    AutostartCubit cubit(logger, std::make_unique<XdgAutostartEntry>(folder));
    // No name is passed to the cubit above, so this file name also checks its default.
    const QString file = QDir(folder).filePath(QStringLiteral("Vove ZAZ.desktop"));

    awaitTask(cubit.checkIsAutostartEnabled());
    EXPECT_FALSE(cubit.state());
    awaitTask(cubit.enableAutostart());
    EXPECT_TRUE(cubit.state());
    QFile entry(file);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\nName=Vove ZAZ\n")));
    EXPECT_TRUE(text.contains("Exec=\"" + AutostartCubit::executablePath() + "\"\n"))
        << text.toStdString();

    awaitTask(cubit.disableAutostart());
    EXPECT_FALSE(cubit.state());
    EXPECT_FALSE(QFile::exists(file));
    awaitTask(cubit.disableAutostart());
    EXPECT_FALSE(cubit.state());
    // Neither the check without a file nor the second removal counts as an error.
    EXPECT_TRUE(logger.history().isEmpty());
}

TEST(XdgAutostartTest, SpecialCharactersOfThePathAreEscaped) {
    QTemporaryDir dir;
    XdgAutostartEntry entry(dir.path());
    // Quote, dollar and backslash each gain a backslash and the percent sign is doubled: `$bin\x
    // 100%` is expected as `\$bin\\x 100%%`. The spaces stay as they are inside the quoted path.
    awaitTask(entry.enable(QStringLiteral("App"), QStringLiteral("/opt/my \"app\"/$bin\\x 100%")));
    QFile file(entry.filePath(QStringLiteral("App")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral("Exec=\"/opt/my \\\"app\\\"/\\$bin\\\\x 100%%\"\n")));
}

TEST(XdgAutostartTest, UnwritableFolderFailsTheChange) {
    QTemporaryDir dir;
    // A regular file takes the place of the parent folder, so creating "autostart" below it fails
    // whatever rights the user has.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    AutostartCubit cubit(logger, std::make_unique<XdgAutostartEntry>(blocker + "/autostart"));
    awaitTask(cubit.enableAutostart());
    EXPECT_FALSE(cubit.state());
    ASSERT_FALSE(logger.history().isEmpty());
    EXPECT_TRUE(logger.history().last().message.startsWith(
        QStringLiteral("autostart_cubit enableAutostart error: Exception: cannot create")));
}

}  // namespace

/*
 * Starts the fake core as a child process and checks its exit codes, output streams and files
 * against what the test scripted. A script comes from the fake_core object in the configuration
 * file or from XRAY_FAKE_ environment variables, which win in the cases tested here. The usual
 * path is writeConfig(), then runArgs(), then start(). Output is read after the exit, or gathered
 * by readyRead handlers that are connected before start() while pumpUntil() keeps events flowing.
 */
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include "pump_until.h"

namespace {

const QString kCore = QStringLiteral(FAKE_CORE_PATH);

// What the app's own check looks for on the core's error stream.
const QRegularExpression kErrorLine(QStringLiteral("(FATAL|ERROR)\\s?\\["));

// Each test gets a temporary directory of its own, removed with the fixture, so configurations,
// logs and argument files do not mix between tests.
class FakeCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Always writes config.json and replaces its content, so a loop must let one process finish
    // before it writes the next configuration. The file is closed on return, which flushes it
    // before a process can read it.
    QString writeConfig(const QByteArray& content) {
        const QString file = path(QStringLiteral("config.json"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return file;
    }

    QString writeConfig(const QJsonObject& config) {
        return writeConfig(QJsonDocument(config).toJson());
    }

    // The complete command line the core accepts; leaving out either flag counts as bad usage.
    QStringList runArgs(const QString& config) const {
        return {QStringLiteral("run"), QStringLiteral("-c"), config,
                QStringLiteral("--disable-color")};
    }

    // The given variables are laid over the inherited environment and replace those of the same
    // name. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void start(QProcess& process, const QStringList& args,
               const QList<QPair<QString, QString>>& env = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : env) environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.start(kCore, args);
        ASSERT_TRUE(process.waitForStarted(testsupport::kHangLimitMs))
            << qPrintable(process.errorString());
    }

    // A file that does not exist yet reads as empty, so a test can poll for it before the core has
    // created it.
    static QByteArray readFile(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(FakeCoreTest, BadUsageExitsWithTwo) {
    const QString config = writeConfig(QJsonObject{});
    // Covers no arguments, a wrong command, each flag missing in turn, one argument too many, and
    // -c without a value.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("version")},
        {QStringLiteral("run")},
        {QStringLiteral("run"), QStringLiteral("-c"), config},
        {QStringLiteral("run"), QStringLiteral("--disable-color")},
        {QStringLiteral("run"), QStringLiteral("-c"), config, QStringLiteral("--disable-color"),
         QStringLiteral("extra")},
        {QStringLiteral("run"), QStringLiteral("--disable-color"), QStringLiteral("-c")},
    };
    for (const QStringList& args : cases) {
        QProcess process;
        start(process, args);
        ASSERT_TRUE(process.waitForFinished(testsupport::kHangLimitMs))
            << qPrintable(args.join(u' '));
        EXPECT_EQ(process.exitCode(), 2) << qPrintable(args.join(u' '));
        EXPECT_TRUE(process.readAllStandardError().contains("usage"));
    }

    // The flags may come in either order.
    QProcess process;
    start(process,
          {QStringLiteral("run"), QStringLiteral("--disable-color"), QStringLiteral("-c"), config});
    // False is the good result: bad usage would have ended the process, so one still running after
    // 200 ms has accepted its arguments.
    EXPECT_FALSE(process.waitForFinished(200));
    // With no exit scripted the core would run on, so it is killed and waited for before the
    // QProcess is destroyed.
    process.kill();
    process.waitForFinished(testsupport::kHangLimitMs);
}

TEST_F(FakeCoreTest, InvalidConfigExitsWithOneAndAFatalLine) {
    struct Case {
        const char* name;
        // Null and empty differ here: "" writes an empty file, while QByteArray() leaves the path
        // pointing at a file that was never created.
        QByteArray content;  // null: no file at all
    };
    const Case cases[] = {
        {"broken json", "{\"log\": "},
        {"array", "[1, 2]"},
        {"empty file", ""},
        {"missing file", QByteArray()},
    };
    for (const Case& c : cases) {
        QString config = path(QStringLiteral("missing.json"));
        if (!c.content.isNull()) config = writeConfig(c.content);
        QProcess process;
        start(process, runArgs(config));
        ASSERT_TRUE(process.waitForFinished(testsupport::kHangLimitMs)) << c.name;
        // Together with code 1 this means that the core chose to exit and did not crash on the bad
        // input.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(process.exitCode(), 1) << c.name;
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.startsWith(u"FATAL[")) << c.name << ": " << qPrintable(err);
        // The line must also match the pattern the app searches for, or the app would miss the
        // failure.
        EXPECT_TRUE(kErrorLine.match(err).hasMatch()) << c.name;
        EXPECT_TRUE(err.contains(u"invalid config")) << c.name << ": " << qPrintable(err);
    }
}

TEST_F(FakeCoreTest, ValidConfigStaysUpWritesItsLogAndRecordsArguments) {
    const QString log = path(QStringLiteral("xray.log"));
    {
        // An earlier line is put in the log first, so that the test can tell appending from
        // overwriting.
        QFile previous(log);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("earlier line\n");
    }
    const QString argsFile = path(QStringLiteral("args.txt"));
    const QString config = writeConfig(QJsonObject{
        {QStringLiteral("log"), QJsonObject{{QStringLiteral("output"), log},
                                            {QStringLiteral("level"), QStringLiteral("debug")}}},
        {QStringLiteral("fake_core"),
         QJsonObject{{QStringLiteral("log_lines"), QJsonArray{QStringLiteral("hello from core")}},
                     {QStringLiteral("stdout_lines"),
                      QJsonArray{QStringLiteral("out one"), QStringLiteral("out two")}}}},
    });

    QProcess process;
    QByteArray out;
    // Empties standard output as it arrives; the final comparison uses the collected bytes.
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { out += process.readAllStandardOutput(); });
    start(process, runArgs(config), {{QStringLiteral("XRAY_FAKE_ARGS_FILE"), argsFile}});
    // However slow the machine, the core writes its lines and then stays up.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        // Three complete lines split into four parts, the last one empty, so a size of 4 means
        // that the third line has its line break too.
        return readFile(log).split('\n').size() >= 4 && out.endsWith("out two\n");
    })) << readFile(log).constData();
    // Waits a little longer to show that the core stays up after writing its lines.
    EXPECT_FALSE(process.waitForFinished(200));
    EXPECT_EQ(process.state(), QProcess::Running);

    const QList<QByteArray> logLines = readFile(log).split('\n');
    ASSERT_GE(logLines.size(), 3);
    EXPECT_EQ(logLines[0], "earlier line");  // appended, not replaced
    EXPECT_TRUE(logLines[1].contains("started")) << logLines[1].constData();
    EXPECT_EQ(logLines[2], "hello from core");
    // One argument per line, without the program name, and with a line break after the last one.
    EXPECT_EQ(readFile(argsFile), "run\n-c\n" + config.toUtf8() + "\n--disable-color\n");
    EXPECT_EQ(out, "out one\nout two\n");
    EXPECT_TRUE(process.readAllStandardError().isEmpty());

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(testsupport::kHangLimitMs));
    // The core does not catch the termination signal, so Qt reports a crash exit even though the
    // stop was asked for.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

TEST_F(FakeCoreTest, ExitsWithTheScriptedCodeAfterTheDelay) {
    struct Case {
        const char* name;
        QJsonObject fake;
        QList<QPair<QString, QString>> env;
        int code;
        // A lower bound only, since starting the process adds time of its own. A script with no
        // delay exits at once and uses 0.
        int afterMs;
    };
    const Case cases[] = {
        {"config",
         {{QStringLiteral("exit_code"), 3}, {QStringLiteral("exit_after_ms"), 300}},
         {},
         3,
         300},
        {"config, immediately", {{QStringLiteral("exit_code"), 4}}, {}, 4, 0},
        {"environment wins",
         {{QStringLiteral("exit_code"), 3}},
         {{QStringLiteral("XRAY_FAKE_EXIT_CODE"), QStringLiteral("5")},
          {QStringLiteral("XRAY_FAKE_EXIT_AFTER_MS"), QStringLiteral("200")}},
         5,
         200},
    };
    for (const Case& c : cases) {
        const QString config = writeConfig(QJsonObject{{QStringLiteral("fake_core"), c.fake}});
        QElapsedTimer clock;
        // Started before the launch, so the measured time contains the whole scripted delay.
        clock.start();
        QProcess process;
        // In the last case the configuration asks for code 3 at once, and the environment turns
        // that into code 5 after 200 ms.
        start(process, runArgs(config), c.env);
        ASSERT_TRUE(process.waitForFinished(testsupport::kHangLimitMs)) << c.name;
        EXPECT_GE(clock.elapsed(), c.afterMs) << c.name;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(process.exitCode(), c.code) << c.name;
    }
}

TEST_F(FakeCoreTest, ErrorLineSplitAcrossTwoWritesArrivesWhole) {
    const QString line = QStringLiteral("ERROR[0001] dial tcp 10.0.0.1:443: connection refused");
    const QString config =
        writeConfig(QJsonObject{{QStringLiteral("fake_core"),
                                 QJsonObject{{QStringLiteral("stderr_lines"), QJsonArray{line}},
                                             {QStringLiteral("split_writes"), true}}}});

    QProcess process;
    QList<QByteArray> pieces;
    // Each signal stores what has arrived so far as one piece, which keeps the gap between the two
    // writes visible.
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { pieces << process.readAllStandardError(); });
    start(process, runArgs(config));

    // The line break comes with the last write, so it marks the end of the scripted output.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return pieces.join().endsWith('\n'); }));
    process.kill();
    process.waitForFinished(testsupport::kHangLimitMs);

    // The first piece alone is not a full line, so a reader must not judge it on its own.
    ASSERT_GE(pieces.size(), 2);
    EXPECT_FALSE(pieces.first().endsWith('\n'));
    EXPECT_EQ(QString::fromUtf8(pieces.join()), line + u'\n');
    // Once joined, the pieces match the error pattern again.
    EXPECT_TRUE(kErrorLine.match(QString::fromUtf8(pieces.join())).hasMatch());
}

TEST_F(FakeCoreTest, EnvironmentLinesReplaceTheConfigLines) {
    const QString config = writeConfig(QJsonObject{
        {QStringLiteral("fake_core"),
         QJsonObject{{QStringLiteral("stderr_lines"), QJsonArray{QStringLiteral("from config")}},
                     {QStringLiteral("exit_code"), 0}}}});
    QProcess process;
    // A line break inside the variable separates two output lines. The variables replace only what
    // they name: the line from the configuration is gone, but its exit code 0 still ends the
    // process.
    start(process, runArgs(config),
          {{QStringLiteral("XRAY_FAKE_STDERR"), QStringLiteral("ERROR[0000] one\nERROR[0000] two")},
           {QStringLiteral("XRAY_FAKE_STDOUT"), QStringLiteral("ready")}});
    ASSERT_TRUE(process.waitForFinished(testsupport::kHangLimitMs));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), "ERROR[0000] one\nERROR[0000] two\n");
    EXPECT_EQ(process.readAllStandardOutput(), "ready\n");
}

TEST_F(FakeCoreTest, ConfigAloneScriptsDelayedSplitErrorLinesAndArgumentRecording) {
    // What an app that only writes the configuration can ask for.
    const QString argsFile = path(QStringLiteral("args-from-config.txt"));
    const QString config = writeConfig(QJsonObject{
        {QStringLiteral("fake_core"), QJsonObject{{QStringLiteral("stderr_lines"),
                                                   QJsonArray{QStringLiteral("xx ERROR[1] late")}},
                                                  {QStringLiteral("stderr_after_ms"), 300},
                                                  {QStringLiteral("split_writes"), true},
                                                  {QStringLiteral("split_at"), 5},
                                                  {QStringLiteral("args_file"), argsFile}}}});

    QProcess process;
    QList<QByteArray> pieces;
    QElapsedTimer clock;
    // Stays -1 if nothing arrives, which makes the check against 300 fail.
    qint64 firstPieceAfterMs = -1;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        // Only the first piece sets the time; the second would hide an early start.
        if (pieces.isEmpty()) firstPieceAfterMs = clock.elapsed();
        pieces << process.readAllStandardError();
    });
    // Runs from before the launch, so start-up time counts in the measured delay.
    clock.start();
    start(process, runArgs(config));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return pieces.join().endsWith('\n'); }));

    EXPECT_GE(firstPieceAfterMs, 300);
    EXPECT_EQ(pieces.join(), "xx ERROR[1] late\n");
    // Two writes, 100 ms apart; a reader held up longer (a busy machine) reads them as one.
    ASSERT_LE(pieces.size(), 2);
    // A single piece is accepted, as its content was already checked above. With two, split_at 5
    // cuts after "xx ER", and neither half matches the error pattern.
    if (pieces.size() == 2) {
        EXPECT_EQ(pieces[0], "xx ER");  // the error pattern is cut in two
        EXPECT_EQ(pieces[1], "ROR[1] late\n");
    }
    // The args_file key gives the same format as the environment variable does.
    EXPECT_EQ(readFile(argsFile), "run\n-c\n" + config.toUtf8() + "\n--disable-color\n");
    EXPECT_EQ(process.state(), QProcess::Running);  // no exit scripted: it stays up
    process.kill();
    process.waitForFinished(testsupport::kHangLimitMs);
}

}  // namespace

// A stand-in for the tunnel core. It accepts only `xray run -c FILE --disable-color`, checks
// that FILE is a JSON object, writes the log file the config names and stays up until killed.
// A "fake_core" object in the config, or the XRAY_FAKE_* environment variables (which win),
// script it to print lines (at once or after a delay, whole or split in two writes), write log
// lines, record its arguments, start a helper process or exit with a code after a delay.

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <spawn.h>

extern char** environ;

namespace {

constexpr int kUsageExit = 2;
constexpr int kFatalExit = 1;
constexpr int kSplitPauseMs = 100;

struct Script {
    std::optional<int> exitCode;
    std::optional<int> exitAfterMs;
    QStringList stderrLines;
    QStringList stdoutLines;
    QStringList logLines;
    bool splitWrites = false;
    std::optional<int> splitAt;  // byte offset of the split; the middle when unset
    int stderrAfterMs = 0;
    QString argsFile;
    QString helperPidFile;
};

void writeOut(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

[[noreturn]] void fatal(const QString& message) {
    writeOut(stderr, "FATAL[0000] Failed to start: " + message.toUtf8() + '\n');
    std::exit(kFatalExit);
}

void recordArguments(const QStringList& args, const QString& path) {
    if (path.isEmpty()) return;
    // Written whole or not at all: a test waits for the file to appear, then reads it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    for (const QString& arg : args) file.write(arg.toUtf8() + '\n');
    file.commit();
}

QStringList stringList(const QJsonValue& value) {
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) lines << line.toString();
    return lines;
}

std::optional<int> envInt(const char* name) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

Script readScript(const QJsonObject& config) {
    const QJsonObject fake = config.value(u"fake_core").toObject();
    Script script;
    if (fake.contains(u"exit_code")) script.exitCode = fake.value(u"exit_code").toInt();
    if (fake.contains(u"exit_after_ms")) script.exitAfterMs = fake.value(u"exit_after_ms").toInt();
    script.stderrLines = stringList(fake.value(u"stderr_lines"));
    script.stdoutLines = stringList(fake.value(u"stdout_lines"));
    script.logLines = stringList(fake.value(u"log_lines"));
    script.splitWrites = fake.value(u"split_writes").toBool();
    if (fake.contains(u"split_at")) script.splitAt = fake.value(u"split_at").toInt();
    script.stderrAfterMs = fake.value(u"stderr_after_ms").toInt();
    script.argsFile = fake.value(u"args_file").toString();
    script.helperPidFile = fake.value(u"helper_pid_file").toString();

    if (auto code = envInt("XRAY_FAKE_EXIT_CODE")) script.exitCode = code;
    if (auto delay = envInt("XRAY_FAKE_EXIT_AFTER_MS")) script.exitAfterMs = delay;
    if (qEnvironmentVariableIsSet("XRAY_FAKE_STDERR"))
        script.stderrLines =
            qEnvironmentVariable("XRAY_FAKE_STDERR").split(u'\n', Qt::SkipEmptyParts);
    if (qEnvironmentVariableIsSet("XRAY_FAKE_STDOUT"))
        script.stdoutLines =
            qEnvironmentVariable("XRAY_FAKE_STDOUT").split(u'\n', Qt::SkipEmptyParts);
    if (qEnvironmentVariableIsSet("XRAY_FAKE_SPLIT_WRITES"))
        script.splitWrites = qEnvironmentVariableIntValue("XRAY_FAKE_SPLIT_WRITES") != 0;
    if (auto at = envInt("XRAY_FAKE_SPLIT_AT")) script.splitAt = at;
    if (auto delay = envInt("XRAY_FAKE_STDERR_AFTER_MS")) script.stderrAfterMs = *delay;
    if (qEnvironmentVariableIsSet("XRAY_FAKE_HELPER_PID_FILE"))
        script.helperPidFile = qEnvironmentVariable("XRAY_FAKE_HELPER_PID_FILE");
    return script;
}

// Split writes show whether a reader judges a line that arrives in two pieces.
void writeLines(FILE* stream, const QStringList& lines, bool split,
                std::optional<int> splitAt = std::nullopt) {
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8() + '\n';
        const qsizetype at = splitAt ? qsizetype(*splitAt) : bytes.size() / 2;
        if (split && at > 0 && at < bytes.size()) {
            writeOut(stream, bytes.left(at));
            QThread::msleep(kSplitPauseMs);
            writeOut(stream, bytes.mid(at));
        } else {
            writeOut(stream, bytes);
        }
    }
}

// A helper process as a real core may start one: `sleep 600` in the core's own process group,
// with the core's environment and its streams on /dev/null, so it outlives the core unless
// someone ends it. Its id goes to `pidFile`, written whole.
void startHelper(const QString& pidFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    char sleepName[] = "sleep";
    char duration[] = "600";
    char* argv[] = {sleepName, duration, nullptr};
    pid_t helper = 0;
    const int failed = posix_spawnp(&helper, "sleep", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) fatal(QStringLiteral("cannot start the helper"));
    QSaveFile file(pidFile);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray::number(qint64(helper)));
    file.commit();
}

QJsonObject loadConfig(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fatal(QStringLiteral("invalid config: open %1: %2").arg(path, file.errorString()));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fatal(QStringLiteral("invalid config: %1 at offset %2")
                  .arg(error.errorString())
                  .arg(error.offset));
    if (!doc.isObject()) fatal(QStringLiteral("invalid config: not a JSON object"));
    return doc.object();
}

void writeLog(const QJsonObject& config, const QString& configPath, const QStringList& lines) {
    const QString path = config.value(u"log").toObject().value(u"output").toString();
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        fatal(QStringLiteral("open log file %1: %2").arg(path, file.errorString()));
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    file.write(QStringLiteral("%1 INFO xray started, pid %2, config %3\n")
                   .arg(stamp)
                   .arg(QCoreApplication::applicationPid())
                   .arg(configPath)
                   .toUtf8());
    for (const QString& line : lines) file.write(line.toUtf8() + '\n');
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Recorded before anything is checked, so a bad command line shows too.
    recordArguments(args, qEnvironmentVariable("XRAY_FAKE_ARGS_FILE"));

    QString configPath;
    bool disableColor = false;
    bool usageOk = !args.isEmpty() && args.first() == u"run";
    for (qsizetype i = 1; usageOk && i < args.size(); ++i) {
        if (args[i] == u"-c" && i + 1 < args.size() && configPath.isEmpty())
            configPath = args[++i];
        else if (args[i] == u"--disable-color" && !disableColor)
            disableColor = true;
        else
            usageOk = false;
    }
    if (!usageOk || configPath.isEmpty() || !disableColor) {
        writeOut(stderr, "usage: xray run -c FILE --disable-color\n");
        return kUsageExit;
    }

    const QJsonObject config = loadConfig(configPath);
    const Script script = readScript(config);
    // The environment's file, when set, already has them.
    if (!qEnvironmentVariableIsSet("XRAY_FAKE_ARGS_FILE")) recordArguments(args, script.argsFile);
    writeLog(config, configPath, script.logLines);
    if (!script.helperPidFile.isEmpty()) startHelper(script.helperPidFile);
    writeLines(stdout, script.stdoutLines, false);
    if (script.stderrAfterMs > 0) {
        QTimer::singleShot(script.stderrAfterMs, &app, [script] {
            writeLines(stderr, script.stderrLines, script.splitWrites, script.splitAt);
        });
    } else {
        writeLines(stderr, script.stderrLines, script.splitWrites, script.splitAt);
    }

    if (script.exitCode || script.exitAfterMs) {
        const int code = script.exitCode.value_or(0);
        const int delay = script.exitAfterMs.value_or(0);
        QTimer::singleShot(delay, &app, [code] { QCoreApplication::exit(code); });
    }
    return app.exec();
}

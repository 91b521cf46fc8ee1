#include "core/utils/process/command_runner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <qcoro/qcoroprocess.h>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

QString CommandRunner::describe(const QString& program, const QStringList& arguments) {
    QStringList parts{program};
    // For reading only: quotes inside an argument are not escaped, so the text cannot be split
    // back reliably. "name=My App" is shown in quotes, "name=App" without.
    for (const QString& argument : arguments)
        parts << (argument.contains(QLatin1Char(' '))
                      ? QLatin1Char('"') + argument + QLatin1Char('"')
                      : argument);
    return parts.join(QLatin1Char(' '));
}

std::unique_ptr<CommandRunner> CommandRunner::createForPlatform() {
#if defined(Q_OS_WIN)
    return std::make_unique<ProcessCommandRunner>();
#elif defined(VOVE_NETSH_STAND_IN)
    return std::make_unique<StandInCommandRunner>(QStringLiteral(VOVE_NETSH_STAND_IN));
#else
    return std::make_unique<UnavailableCommandRunner>();
#endif
}

QCoro::Task<CommandResult> ProcessCommandRunner::run(QString program, QStringList arguments) {
    // A missing program is known before starting; QProcess would only say so after the start
    // time-out.
    const QFileInfo asPath(program);
    // The first test looks a bare name up in PATH; the second accepts a path to an executable
    // file.
    if (QStandardPaths::findExecutable(program).isEmpty() &&
        !(asPath.isFile() && asPath.isExecutable()))
        throw CommandNotStarted(QStringLiteral("cannot run %1: no such program").arg(program));
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    auto coro = qCoro(process);
    const bool started =
        co_await coro.start(QIODevice::ReadWrite, std::chrono::milliseconds(10000));
    if (!started)
        throw CommandNotStarted(
            QStringLiteral("cannot run %1: %2").arg(program, process.errorString()));
    // Commands of the app finish in seconds; a hung one must not hold its caller forever.
    const bool finished = co_await coro.waitForFinished(std::chrono::milliseconds(120000));
    if (!finished) {
        // Destroying a QProcess that still runs blocks the thread until it ends, so the killed
        // process gets up to 5 s to end here first.
        process.kill();
        co_await coro.waitForFinished(std::chrono::milliseconds(5000));
        throw AppException(QStringLiteral("%1 did not finish in time").arg(program));
    }
    CommandResult result;
    // The exit code means nothing after a crash; -1 keeps succeeded() false.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    co_return result;
}

QCoro::Task<CommandResult> UnavailableCommandRunner::run(QString program, QStringList arguments) {
    if (auto* logger = AppLogger::current())
        logger->warning(QStringLiteral("command not run (not available on this platform): ") +
                        describe(program, arguments));
    throw CommandNotStarted(QStringLiteral("not available on this platform"));
    // Not reached, but co_return makes this a coroutine: the exception is kept in the task and
    // thrown where it is awaited.
    co_return CommandResult{};
}

QCoro::Task<CommandResult> StandInCommandRunner::run(QString program, QStringList arguments) {
    // The match is exact: "netsh.exe" is refused too, by the exception the await passes on.
    if (program != QStringLiteral("netsh")) {
        const CommandResult refused = co_await m_unavailable.run(program, arguments);
        co_return refused;
    }
    const QString standIn = m_netsh;
    const CommandResult result = co_await m_processes.run(standIn, arguments);
    co_return result;
}

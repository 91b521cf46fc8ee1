#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/utils/errors.h"

// What a finished command left behind.
struct CommandResult {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return exitCode == 0; }
};

// The program could not be started at all (missing, not available on this platform): it changed
// nothing. Other failures of a run (one that did not finish in time) leave its effect unknown.
class CommandNotStarted : public AppException {
public:
    using AppException::AppException;
};

// Runs a program with an argument list (never a shell string) to completion. Every Windows
// command of the app (netsh, reg, taskkill, tasklist, cmd, PowerShell) goes through this one
// interface, so tests can check the exact command lines.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Throws CommandNotStarted when the program cannot be run at all, AppException when it did
    // not finish; a program that runs and fails answers with its exit code.
    virtual QCoro::Task<CommandResult> run(QString program, QStringList arguments) = 0;

    // The command line as one readable text, for log lines.
    static QString describe(const QString& program, const QStringList& arguments);

    // The runner of this platform: real processes on Windows. Elsewhere it logs what it would
    // have run and reports "not available on this platform"; builds for development and tests
    // run `netsh` against the stand-in firewall instead.
    static std::unique_ptr<CommandRunner> createForPlatform();
};

// Starts the program with QProcess and waits for its end.
class ProcessCommandRunner : public CommandRunner {
public:
    QCoro::Task<CommandResult> run(QString program, QStringList arguments) override;
};

// Windows' commands do not exist here: nothing is run, and the caller hears so.
class UnavailableCommandRunner : public CommandRunner {
public:
    QCoro::Task<CommandResult> run(QString program, QStringList arguments) override;
};

// Development and test builds off Windows: `netsh` runs the stand-in firewall program, every
// other command is refused as UnavailableCommandRunner refuses it.
class StandInCommandRunner : public CommandRunner {
public:
    explicit StandInCommandRunner(QString netshStandIn) : m_netsh(std::move(netshStandIn)) {}
    QCoro::Task<CommandResult> run(QString program, QStringList arguments) override;

private:
    QString m_netsh;
    ProcessCommandRunner m_processes;
    UnavailableCommandRunner m_unavailable;
};

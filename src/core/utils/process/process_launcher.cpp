#include "core/utils/process/process_launcher.h"

#include "core/utils/errors.h"
#include "core/utils/services/job_object_manager_service.h"

#ifndef Q_OS_WIN
#include <csignal>
#include <unistd.h>
#endif

namespace {
// Starting a program takes milliseconds; this only bounds a system that hangs.
constexpr int kStartTimeoutMs = 10000;

// A child that leads its own process group (see JobObjectManagerService) is ended with all it
// started: a helper of the core, even one that ignores SIGTERM, must not outlive the stop. Only
// while the child runs, so the group id is still its own.
void killProcessGroup(QProcess& process) {
#ifndef Q_OS_WIN
    const pid_t pid = pid_t(process.processId());
    if (process.state() != QProcess::NotRunning && pid > 0 && ::getpgid(pid) == pid)
        ::kill(-pid, SIGKILL);
#else
    Q_UNUSED(process);
#endif
}
}  // namespace

QtChildProcess::QtChildProcess(JobObjectManagerService* job) : m_job(job) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this,
            [this] { Q_EMIT standardOutput(m_process.readAllStandardOutput()); });
    connect(&m_process, &QProcess::readyReadStandardError, this,
            [this] { Q_EMIT standardError(m_process.readAllStandardError()); });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
#ifdef Q_OS_WIN
        Q_EMIT finished(code);
#else
        // Qt reports the signal number of a process that a signal ended.
        Q_EMIT finished(status == QProcess::CrashExit ? (code > 0 ? -code : -1) : code);
#endif
    });
}

QtChildProcess::~QtChildProcess() {
    // The owner decides when a core ends; one still running here is ended quietly.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        killProcessGroup(m_process);
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void QtChildProcess::start(const QString& program, const QStringList& arguments,
                           const QString& workingDirectory) {
    if (m_process.state() != QProcess::NotRunning)
        throw AppException(QStringLiteral("process already started"));
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(workingDirectory);
    if (m_job) m_job->prepareProcess(m_process);
    // Waiting here keeps the start and the first report of the new process in one step of the
    // event loop: nothing of the process (output, exit) is seen before its id is known.
    m_process.start(QIODevice::ReadOnly);
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        const QString reason = m_process.errorString();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        throw AppException(QStringLiteral("cannot start %1: %2").arg(program, reason));
    }
    m_pid = m_process.processId();
    Q_EMIT started();
}

void QtChildProcess::kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    killProcessGroup(m_process);
    m_process.kill();
}

bool QtChildProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

std::unique_ptr<ChildProcess> QtProcessLauncher::create() {
    return std::make_unique<QtChildProcess>(m_job);
}

#include "moc_process_launcher.cpp"

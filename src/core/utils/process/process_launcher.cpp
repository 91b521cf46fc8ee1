#include "core/utils/process/process_launcher.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStringList>

#include "core/utils/errors.h"
#include "core/utils/services/job_object_manager_service.h"

#ifndef Q_OS_WIN
#include <QFile>
#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>
#endif

namespace {
// Starting a program takes milliseconds; this only bounds a system that hangs.
constexpr int kStartTimeoutMs = 10000;

#ifndef Q_OS_WIN
// Every child of the app carries this in its environment, and so does whatever it starts
// without clearing it: the next run tells a helper its core left behind from a stranger's
// process that happens to sit in a group of the same number.
constexpr char kCoreHomeVariable[] = "RUVADID_CORE_HOME";

QString coreHome(const QString& workingDirectory) {
    return QDir(workingDirectory).absolutePath();
}

QByteArray coreHomeEntry(const QString& workingDirectory) {
    return QByteArray(kCoreHomeVariable) + '=' + coreHome(workingDirectory).toUtf8();
}

// A process id still names a process (a zombie not yet reaped included).
bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// The fields of /proc/<pid>/stat after the name, from the state on; empty when it is gone.
QList<QByteArray> statFields(const QString& pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = stat.read(4096);
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return {};
    return text.mid(close + 2).split(' ');
}

// A process `pid` runs: it exists and is not a zombie that nobody reaped (a core whose run was
// killed is reparented, and reaped only when its new parent gets to it).
bool processRuns(pid_t pid) {
    if (!processExists(pid)) return false;
    const QList<QByteArray> fields = statFields(QString::number(pid));
    return fields.isEmpty() || fields[0] != "Z";
}

// The process group of `pid` as the kernel reports it; -1 when it is gone.
pid_t groupOf(const QString& pid) {
    const QList<QByteArray> fields = statFields(pid);
    if (fields.size() < 3) return -1;
    bool ok = false;
    const long group = fields[2].toLong(&ok);
    return ok ? pid_t(group) : -1;
}

bool carriesEntry(const QString& pid, const QByteArray& entry) {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // An environment is a few kilobytes; this only bounds a hostile one.
    const QByteArray text = file.read(1 << 20);
    for (const QByteArray& variable : text.split('\0'))
        if (variable == entry) return true;
    return false;
}

// Whether some process of group `group` carries `entry` in its environment.
bool groupCarries(pid_t group, const QByteArray& entry) {
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numeric = false;
        pid.toLong(&numeric);
        if (numeric && groupOf(pid) == group && carriesEntry(pid, entry)) return true;
    }
    return false;
}
#endif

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
        // Whatever it started goes with it, however it ended. Its id stays reserved while
        // anything is left in its group, so the group is still its own; an id that names a
        // running process again was given away and is left alone.
        if (m_leadsGroup && !processRuns(pid_t(m_pid))) ::kill(-pid_t(m_pid), SIGKILL);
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
#ifndef Q_OS_WIN
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCoreHomeVariable), coreHome(workingDirectory));
    m_process.setProcessEnvironment(environment);
#endif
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
#ifndef Q_OS_WIN
    // Set up before the program ran (see JobObjectManagerService::prepareProcess).
    m_leadsGroup = ::getpgid(pid_t(m_pid)) == pid_t(m_pid);
#endif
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

bool QtProcessLauncher::endLeftoverGroup(qint64 pid, const QString& workingDirectory) {
#ifdef Q_OS_WIN
    Q_UNUSED(pid);
    Q_UNUSED(workingDirectory);
    return false;
#else
    if (pid <= 1 || pid > INT_MAX) return false;
    const pid_t group = pid_t(pid);
    // The core itself, or whoever has its id now: not a leftover.
    if (processRuns(group)) return false;
    // While one of its members lives the id is not given away, so a marked member means the
    // group is the one that core led.
    if (!groupCarries(group, coreHomeEntry(workingDirectory))) return false;
    return ::kill(-group, SIGKILL) == 0;
#endif
}

#include "moc_process_launcher.cpp"

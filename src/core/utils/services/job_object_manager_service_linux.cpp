#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/job_object_manager_service.h"

JobObjectManagerService::JobObjectManagerService(AppLogger& logger) : m_logger(logger) {}

JobObjectManagerService::~JobObjectManagerService() = default;

void JobObjectManagerService::prepareProcess(QProcess& process) {
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: async-signal-safe calls only. If the app died
    // before the request took effect, the child goes at once.
    process.setChildProcessModifier([parent] {
        // A group of its own, so that a stop reaches whatever the child starts in turn.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
    QObject::connect(&process, &QProcess::started, &process,
                     [this, &process] { m_prepared.insert(process.processId()); });
}

bool JobObjectManagerService::addProcessToJob(qint64 pid) {
    if (m_prepared.contains(pid)) return true;
    m_logger.error(QStringLiteral("AssignProcessToJobObject failed: not available on this platform "
                                  "(process %1 was not started with the death signal set)")
                       .arg(pid));
    return false;
}

bool JobObjectManagerService::hasJob() const {
    return true;
}

/*
 * Puts child processes into one Windows job object through the jobobject helpers. The constructor
 * creates the job, and addProcessToJob() then adds running processes by their id. Without a job
 * the service still exists, but hasJob() answers false and every add is refused with a log line.
 */
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/job_object_manager_service.h"
#include "core/utils/services/win/job_object_win.h"

JobObjectManagerService::JobObjectManagerService(AppLogger& logger) : m_logger(logger) {
    const jobobject::CreateResult created = jobobject::createKillOnCloseJob();
    if (!created.job) {
        m_logger.error(QStringLiteral("Не удалось создать Job Object"));
        return;
    }
    // The handle stays open for the life of the process: Windows closes it at exit and ends
    // every process in the job with it.
    m_job = created.job;
    if (!created.limitSet)
        m_logger.error(QStringLiteral("Не удалось установить информацию Job Object"));
}

JobObjectManagerService::~JobObjectManagerService() = default;

// Membership is given by process id, which exists only after the start, so there is nothing to set
// up beforehand.
void JobObjectManagerService::prepareProcess(QProcess&) {}

bool JobObjectManagerService::addProcessToJob(qint64 pid) {
    if (!m_job) {
        m_logger.error(QStringLiteral("AssignProcessToJobObject failed: no job object"));
        return false;
    }
    const jobobject::AssignResult result =
        jobobject::assignProcess(m_job, static_cast<unsigned long>(pid));
    // Opening the process comes before assigning it, and each step has its own error code, so this
    // one is tested first.
    if (!result.opened) {
        m_logger.error(QStringLiteral("OpenProcess failed: %1").arg(result.openError));
        return false;
    }
    if (!result.assigned) {
        m_logger.error(
            QStringLiteral("AssignProcessToJobObject failed: %1").arg(result.assignError));
        return false;
    }
    return true;
}

bool JobObjectManagerService::hasJob() const {
    return m_job != nullptr;
}

// Starts `sleep 60` through JobObjectManagerService, prints "<pid> <assigned>" and waits to be
// killed: the test then checks that the child went with it.
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

#include "core/utils/logger/app_logger.h"
#include "core/utils/services/job_object_manager_service.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    JobObjectManagerService jobs(logger);
    QProcess child;
    if (argc < 2 || QByteArray(argv[1]) != "unprepared") jobs.prepareProcess(child);
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    if (!child.waitForStarted()) return 2;
    const bool assigned = jobs.addProcessToJob(child.processId());
    std::printf("%lld %d\n", static_cast<long long>(child.processId()), assigned ? 1 : 0);
    std::fflush(stdout);
    return app.exec();
}

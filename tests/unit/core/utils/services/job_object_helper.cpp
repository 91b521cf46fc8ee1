// Starts a child through JobObjectManagerService, prints "<pid> <assigned>" and waits to be
// killed: the test then checks that the child went with it.
//   (no arguments)                 `sleep 60`, prepared as the app prepares its core
//   unprepared                     `sleep 60`, not prepared
//   core DIR PROGRAM ARGUMENTS...  PROGRAM through the app's process launcher in DIR, as the
//                                  app starts its core (a run of the app to be killed)
#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <memory>

#include "core/utils/logger/app_logger.h"
#include "core/utils/process/process_launcher.h"
#include "core/utils/services/job_object_manager_service.h"

namespace {
void report(qint64 pid, bool assigned) {
    std::printf("%lld %d\n", static_cast<long long>(pid), assigned ? 1 : 0);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    JobObjectManagerService jobs(logger);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() >= 3 && arguments[0] == QStringLiteral("core")) {
        QtProcessLauncher launcher(&jobs);
        std::unique_ptr<ChildProcess> core = launcher.create();
        core->start(arguments[2], arguments.mid(3), arguments[1]);
        report(core->pid(), jobs.addProcessToJob(core->pid()));
        return app.exec();
    }
    QProcess child;
    if (argc < 2 || QByteArray(argv[1]) != "unprepared") jobs.prepareProcess(child);
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    if (!child.waitForStarted()) return 2;
    report(child.processId(), jobs.addProcessToJob(child.processId()));
    return app.exec();
}

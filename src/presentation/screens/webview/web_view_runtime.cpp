/*
 * Settles two things for the embedded web engine: process settings made before the application
 * object exists, and a later check of whether the engine could start. The check gathers root
 * status, environment variables and the helper's presence into an EngineEnvironment and leaves the
 * decision to engineBlocker, which reads nothing but its argument.
 */
#include "presentation/screens/webview/web_view_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace web_view_runtime {

void prepareBeforeApplication(bool allowUnsandboxedAsRoot) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_UNIX
    // SystemWebEngineCheck::blocker reads this same variable later, so a root process prepared
    // this way is not reported as blocked by the sandbox.
    if (allowUnsandboxedAsRoot && ::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#else
    (void)allowUnsandboxedAsRoot;
#endif
}

QString engineBlocker(const EngineEnvironment& environment) {
    if (!environment.helperFound)
        return QStringLiteral("the web engine's helper program is missing");
    // Any non-empty variable value counts as off, while the flag must stand as a whole
    // space-separated word.
    const bool sandboxOff = !environment.disableSandbox.isEmpty() ||
                            environment.chromiumFlags.split(' ').contains("--no-sandbox");
    if (environment.isRoot && !sandboxOff)
        return QStringLiteral("the web engine does not run as root with its sandbox on");
    return QString();
}

}  // namespace web_view_runtime

namespace {

// Where the engine looks for its helper program, in its own order.
bool helperFound() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("QtWebEngineProcess.exe");
#else
    const QString name = QStringLiteral("QtWebEngineProcess");
#endif
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A path set in the environment decides alone: if it is not executable, the folders below are
    // not tried.
    if (!fromEnvironment.isEmpty()) return QFileInfo(fromEnvironment).isExecutable();
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath),
                              QCoreApplication::applicationDirPath()};
    for (const QString& folder : folders)
        if (QFileInfo(QDir(folder).filePath(name)).isExecutable()) return true;
    return false;
}

}  // namespace

QString SystemWebEngineCheck::blocker() const {
    web_view_runtime::EngineEnvironment environment;
#ifdef Q_OS_UNIX
    environment.isRoot = ::geteuid() == 0;
#endif
    environment.disableSandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    environment.chromiumFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    environment.helperFound = helperFound();
    return web_view_runtime::engineBlocker(environment);
}

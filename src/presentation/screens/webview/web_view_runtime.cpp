#include "presentation/screens/webview/web_view_runtime.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace web_view_runtime {

void prepareBeforeApplication(bool allowUnsandboxedAsRoot) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_UNIX
    if (allowUnsandboxedAsRoot && ::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#else
    (void)allowUnsandboxedAsRoot;
#endif
}

}  // namespace web_view_runtime

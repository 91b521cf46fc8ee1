#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QQuickView>
#include <QThreadPool>
#include <cstdio>
#include <memory>
#include <thread>

#include "engine_host_window.h"
#include "engine_project.h"
#include "entrypoint_arguments.h"
#include "platform_host.h"
#include "single_instance.h"
#include "app_main.h"
#include "core/utils/process/termination_signals.h"
#include "presentation/screens/webview/web_view_runtime.h"
#include "window_frame_kit.h"

namespace {

const char kWindowTitle[] = "Vove ZAZ";
// How long an idle drawing thread of Qt's global pool lives.
constexpr int kDrawThreadsExpiryMs = 1000;

void hostLine(const QString& text) {
    std::fprintf(stdout, "host: %s\n", qPrintable(text));
    std::fflush(stdout);
}

bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    ReturnFreedMemory();

    WindowFrameKit::configure(/*customFrame=*/true, /*hiddenAtStartup=*/true);
    // Before the application: the payment page's engine asks for it (and is loaded only then).
    web_view_runtime::prepareBeforeApplication(/*allowUnsandboxedAsRoot=*/false);

    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vove ZAZ"));
    // Closing the window hides it; the process lives on in the tray until an exit is chosen.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    SingleInstanceGuard guard;
    if (guard.acquire(kWindowTitle) == SingleInstanceGuard::Result::handedOver) {
        hostLine(QStringLiteral("another instance is running; asked it to show its window"));
        return 0;
    }
    if (!guard.unguardedBecause().empty())
        hostLine(QStringLiteral("running without the single-instance guard: ") +
                 QString::fromStdString(guard.unguardedBecause()));

    // A logout or shutdown (SIGTERM) and Ctrl+C (SIGINT) end the program as the tray's Exit
    // does: a kill-switch block is lifted and the core stopped before it goes.
    TerminationSignals terminationSignals([](int signal) {
        hostLine(QStringLiteral("signal %1: exiting").arg(signal));
        requestOrderlyExit();
    });

    // The font database starts (the system's font configuration is read) on a thread of its own
    // while the window and the app logic get ready; the app's fonts and the splash's logo wait
    // for it only if it has not finished by then. Joined before the application goes.
    std::jthread fontDatabaseStart([] { QFontDatabase::families(); });

    // Qt's painter splits large fills (the splash's ring, big pictures) over the global pool's
    // threads. They end a second after their last fill rather than Qt's 30 s, so a window gone
    // to the tray is not woken half a minute later to end them.
    QThreadPool::globalInstance()->setExpiryTimeout(kDrawThreadsExpiryMs);

    AttachConsoleForOutput();
    InitializeCom();

#ifdef _WIN32
    std::vector<std::string> arguments = CollectEntrypointArguments();
#else
    std::vector<std::string> arguments = CollectEntrypointArguments(argc, argv);
#endif
    EngineProject project = EngineProject::fromBaseFolder("data", std::move(arguments));

    auto window = std::make_unique<EngineHostWindow>(std::move(project));
    window->setOnFatal([](const QString& error) {
        // Start-up failed after the window existed: say so and end, rather than stay hidden
        // behind the single-instance guard.
        hostLine(QStringLiteral("start-up failed: ") + error);
        if (hasDisplay()) {
            ShowStartupFailure(
                L"Vove ZAZ",
                (QStringLiteral("Vove ZAZ could not start.\nНе удалось запустить Vove ZAZ.\n\n") +
                 error)
                    .toStdWString());
        }
        QCoreApplication::exit(1);
    });
    const bool quitAfterFirstFrame =
        qEnvironmentVariableIntValue("RUVADID_QUIT_AFTER_FIRST_FRAME") == 1;
    // The idle benchmark: the window goes to the tray after its first frame and stays there.
    const bool hideAfterFirstFrame =
        qEnvironmentVariableIntValue("RUVADID_HIDE_AFTER_FIRST_FRAME") == 1;
    window->setOnRootFirstFrame([&sinceStart, &window, quitAfterFirstFrame, hideAfterFirstFrame] {
        hostLine(QStringLiteral("first frame after %1 ms").arg(sinceStart.elapsed()));
        if (quitAfterFirstFrame) QCoreApplication::exit(0);
        if (!hideAfterFirstFrame) return;
        QQuickView* view = window->view();
        QObject::connect(view, &QWindow::visibleChanged, view, [view](bool visible) {
            if (visible) QMetaObject::invokeMethod(view, &QWindow::hide, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(view, &QWindow::hide, Qt::QueuedConnection);
    });
    if (!window->CreateTopLevel(kWindowTitle, QPoint(10, 10), QSize(800, 600))) {
        window.reset();
        return 1;
    }
    window->SetQuitOnClose(true);
    guard.onRaiseRequested([&window] {
        window->Raise();
        hostLine(QStringLiteral("raised by another instance (visible=%1)")
                     .arg(window->view()->isVisible() ? 1 : 0));
    });

    const int code = QGuiApplication::exec();

    UninitializeCom();
    window.reset();
    return code;
}

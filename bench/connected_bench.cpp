// The app root in an 800x652 window over the whole app logic, the local backend (in process, on
// loopback) and the stand-in core, brought to a state and left there, so that another process
// can measure what the state costs while nothing happens (bench/connected_bench.py):
//
//   bench_connected [--disconnected] [--page home|settings] [--hidden] [--no-chat-ping]
//
// It goes to home and lets its start-up end, connects (unless --disconnected) from the
// button's own call, goes to the page (home by default), hides the window (as in the tray) with
// --hidden, and prints "ready" once there; then it runs until it is ended. The local backend runs
// in this process and pings the chat's socket every 3 s as a stand-in for the server; with
// --no-chat-ping it does not, so that only the app's own work is measured.
#include <QGuiApplication>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "chat_routes.h"
#include "core/utils/async/detached.h"
#include "home_start_up.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    bool connected = true;
    bool hidden = false;
    bool chatPing = true;
    QString page = QStringLiteral("home");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--disconnected") == 0) connected = false;
        if (std::strcmp(argv[i], "--hidden") == 0) hidden = true;
        if (std::strcmp(argv[i], "--no-chat-ping") == 0) chatPing = false;
        if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc)
            page = QString::fromLatin1(argv[++i]);
    }

    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    if (!chatPing) devbackend::chatService(app.backend)->setPingInterval(0);
    testsupport::AppRootWindow view;
    view.loadRoot();
    AppRouter& router = sl.get<AppRouter>();
    if (!testsupport::finishHomeStartUp(router) ||
        !QTest::qWaitFor([] { return !sl.get<ServerCubit>().state().filteredServers.isEmpty(); },
                         30000)) {
        std::fprintf(stderr, "home did not load\n");
        return 1;
    }
    if (connected) {
        AppHarness::selectPlainServer();
        VpnCubit& vpn = sl.get<VpnCubit>();
        runDetached(vpn.connect(), QStringLiteral("bench connect"));
        if (!QTest::qWaitFor([&] { return vpn.state().status == VpnStatus::connected; }, 30000)) {
            std::fprintf(stderr, "did not connect\n");
            return 1;
        }
    }
    if (page != QStringLiteral("home")) router.go(u'/' + page);
    if (hidden) view.hide();
    // The page's pictures and the connect's answers settle.
    QTest::qWait(3000);
    std::printf("ready\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}

// The main of every app test: a Qt application (offscreen) so timers, sockets and views work.
#include <QGuiApplication>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "presentation/screens/webview/web_view_runtime.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // ctest lists the tests before every run: that needs no application (and then prints
    // nothing but the list).
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<QGuiApplication> app;
    // Views may open the payment page's engine; tests run as root in CI, where it starts only
    // without its sandbox.
    if (!listing) web_view_runtime::prepareBeforeApplication(/*allowUnsandboxedAsRoot=*/true);
    if (!listing) app = std::make_unique<QGuiApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

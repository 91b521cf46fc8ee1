#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

#include "app_main.h"
#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "core/config/firebase/firebase_core.h"
#include "core/config/reporter/error_reporter.h"
#include "core/config/window/window_control.h"
#include "core/utils/constant/api_const.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "data/datasource/local/secure/secure_store.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "in_memory_secure_store.h"
#include "stand_in_core.h"
#include "temp_app_dir.h"
#include "seam_guard.h"

// The whole app logic started as the program starts it, without a window: the local backend on a
// free port as the API domain, preferences and secrets in memory, the executable's folder (and
// the working directory) a temporary folder holding the stand-in core.
class AppHarness {
public:
    // `corePath`: the stand-in core to copy beside the "executable". `adjust` may change the
    // environment before the app logic starts (a tool hands it a QML engine and an app runner).
    explicit AppHarness(const QString& corePath,
                        const std::function<void(AppEnvironment&)>& adjust = {}) {
        backend.setLogEnabled(false);
        backend.listen();
        seams.use<PreferenceStore>(preferences);
        seams.use<SecureStore>(secrets);
        preferences.setString(TestDomainStorage::kTestApiDomain, backend.baseUrl());
        testsupport::installStandInCore(corePath, appDir.path());
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(appDir.path());  // the core's pid file lies in the working directory

        m_adjust = adjust;
        startApp();
    }

    // Ends the app logic and starts it again, as the next start of the program would: the same
    // folder, database file and preferences.
    void restartApp() {
        shutdownApp();
        DatabaseApp::closeAll();
        startApp();
    }

    // Makes the first available ordinary server of the backend's list the user's choice, after
    // loading the subscription as the app does: what a real connect through the stand-in core
    // needs.
    static void selectPlainServer() {
        testsupport::awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
        for (const ServerModel& server :
             testsupport::awaitTask(sl.get<ServerRepository>().getServers())) {
            if (server.isAvailable && !server.isWhiteList()) {
                testsupport::awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
                return;
            }
        }
    }

    ~AppHarness() {
        shutdownApp();
        ApiConstant::resetForTesting();
        QDir::setCurrent(m_previousDir);
    }

    // A window that is always ready and shown.
    class Window : public WindowControl {
    public:
        QCoro::Task<> ensureInitialized() override { co_return; }
        void doWhenWindowReady(std::function<void()>) override {}
        void setPreventClose(bool) override {}
        bool isPreventClose() const override { return true; }
        void setCloseListener(std::function<void()>) override {}
        void waitUntilReadyToShow(std::function<QCoro::Task<>()>) override {}
        QCoro::Task<> show() override { co_return; }
        QCoro::Task<> hide() override { co_return; }
        QCoro::Task<> focus() override { co_return; }
        QCoro::Task<> setMinimumSize(QSize) override { co_return; }
        QCoro::Task<> setMaximumSize(QSize) override { co_return; }
        QCoro::Task<> setSize(QSize) override { co_return; }
        QCoro::Task<> center() override { co_return; }
        QCoro::Task<> setResizable(bool) override { co_return; }
        QCoro::Task<> setAsFrameless() override { co_return; }
        QCoro::Task<> minimize() override { co_return; }
        QCoro::Task<> setSkipTaskbar(bool) override { co_return; }
        bool isVisible() const override { return true; }
        bool isFocused() const override { return true; }
        void setVisibilityListener(std::function<void(bool)>) override {}
    };

    // Runs the app runner at once; reports go nowhere.
    class Reporter : public ErrorReporter {
    public:
        QCoro::Task<> init(std::function<void(ErrorReporterOptions&)> configure,
                           std::function<QCoro::Task<>()> appRunner) override {
            ErrorReporterOptions o;
            configure(o);
            co_await appRunner();
        }
        void captureException(const QString&, const QString&) override {}
        std::optional<ErrorReporterOptions> options() const override { return std::nullopt; }
    };

    devbackend::DevBackend backend;
    TempAppDir appDir;
    InMemoryPreferenceStore preferences;
    InMemorySecureStore secrets;
    Window window;
    LocalFirebaseCore firebase;
    Reporter reporter;

private:
    void startApp() {
        shutdownApp();
        ApiConstant::resetForTesting();
        AppEnvironment env;
        env.window = &window;
        env.firebase = &firebase;
        env.reporter = &reporter;
        env.loggerSettings.useConsole = false;
        env.showRoot = [](const QStringList&) {};
        if (m_adjust) m_adjust(env);
        testsupport::awaitTask(appMain({}, env));
    }

    QString m_previousDir;
    std::function<void(AppEnvironment&)> m_adjust;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

#include "app_main.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <memory>

#include "core/config/di/locator_service.h"
#include "core/config/di/service_locator.h"
#include "core/config/firebase/firebase_core.h"
#include "core/config/reporter/error_reporter.h"
#include "core/config/theme/app_fonts.h"
#include "core/config/window/window_app.h"
#include "core/config/window/window_control.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "presentation/bloc/cubit.h"
#include "presentation/bloc/tray/context_menu_app.h"
#include "presentation/theme/tinted_image_provider.h"

namespace {

std::unique_ptr<AppLogger> g_logger;
bool g_exitRequested = false;

// Tinted icons for the views; uncaught errors of the view layer reach the error reporter.
void ensureUiBinding(const AppEnvironment& env) {
    if (!env.qmlEngine) return;
    installTintedImageProvider(*env.qmlEngine);
    if (!env.reporter) return;
    ErrorReporter* reporter = env.reporter;
    QObject::connect(env.qmlEngine, &QQmlEngine::warnings, env.qmlEngine,
                     [reporter](const QList<QQmlError>& warnings) {
                         for (const QQmlError& warning : warnings) {
                             if (auto* logger = AppLogger::current())
                                 logger->warning(warning.toString());
                             reporter->captureException(warning.toString(), QString());
                         }
                     });
}

// Every failure is dropped: the app runs without a Firebase app, and the Google sign-in meets the
// failure when it needs one.
QCoro::Task<> initializeFirebase(FirebaseCore* firebase) {
    if (!firebase) co_return;
    try {
        if (!firebase->apps().isEmpty()) co_return;
    } catch (...) {
        co_return;
    }
    try {
        const FirebaseOptions options = FirebaseOptions::compiled();
        co_await firebase->initializeApp(options);
    } catch (...) {
    }
}

void makeLogger(const AppLogger::Settings& settings) {
    g_logger = std::make_unique<AppLogger>(settings);
    for (const QString& secret : ApiConstant::secretValues()) g_logger->pinSecret(secret);
}

}  // namespace

AppLogger* appLogger() {
    return g_logger.get();
}

namespace {

QCoro::Task<> exitOrderly() {
    try {
        if (ContextMenuApp* menu = sl.find<ContextMenuApp>()) {
            co_await menu->exitApp();
            co_return;
        }
    } catch (...) {
        // The process ends all the same: an exit asked from outside must not be refused.
        if (auto* logger = AppLogger::current())
            logger->error(QStringLiteral("app_main exit error: ") + describeCurrentException());
    }
    QCoreApplication::exit(0);
}

}  // namespace

void requestOrderlyExit() {
    if (g_exitRequested) return;
    g_exitRequested = true;
    runDetached(exitOrderly(), QStringLiteral("app_main exit"));
}

void shutdownApp() {
    // Requests still on the network when the objects go are abandoned by their client: their
    // waiters never resume into freed objects.
    sl.reset();
    g_logger.reset();
    g_exitRequested = false;
}

QCoro::Task<> appMain(QStringList arguments, AppEnvironment env) {
    ensureUiBinding(env);
    // Before any view asks for the app's font families.
    AppFonts::registerAll();
    co_await initializeFirebase(env.firebase);
    co_await ApiConstant::initSecrets();
    makeLogger(env.loggerSettings);
    Locator::setPluginMessenger(env.messenger);
    co_await Locator::init(*g_logger);
    // The views ask the window whether it has the focus and move, minimise or hide it.
    if (WindowControl* window = env.window)
        sl.registerLazySingletonUnowned<WindowControl>(
            [window]() -> WindowControl& { return *window; });
    // The router's navigation observer hands its route changes to the reporter.
    if (ErrorReporter* reporter = env.reporter)
        sl.registerLazySingletonUnowned<ErrorReporter>(
            [reporter]() -> ErrorReporter& { return *reporter; });
    co_await WindowApp::initializeWindow(*env.window);
    // The tray and the close handling begin with the desktop frame (after the splash page).

    const QString dsn = ApiConstant::glitchDsnDesktop();
    // Named first: g++ 12 destroys a lambda converted to std::function inside a co_await
    // expression twice.
    std::function<void(ErrorReporterOptions&)> configure = [dsn](ErrorReporterOptions& options) {
        options.dsn = dsn;
        options.debug = false;
        options.diagnosticLevel = QStringLiteral("warning");
        options.enableAutoSessionTracking = false;
        options.tracesSampleRate = 1.0;
        options.profilesSampleRate = 1.0;
    };
    std::function<QCoro::Task<>()> appRunner = [showRoot = env.showRoot,
                                                arguments]() -> QCoro::Task<> {
        if (showRoot) showRoot(arguments);
        co_return;
    };
    co_await env.reporter->init(configure, appRunner);
}

void startApp(QStringList arguments, AppEnvironment env,
              std::function<void(const QString& error)> onFatal) {
    runDetached(appMain(std::move(arguments), std::move(env)), QStringLiteral("main"),
                std::move(onFatal));
}

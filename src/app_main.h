#pragma once

#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/utils/logger/app_logger.h"

class FirebaseCore;
class WindowControl;
class ErrorReporter;
class QQmlEngine;
namespace engine {
class BinaryMessenger;
}

// What the host hands the app logic: its window, its plug-in channels and the outside services.
struct AppEnvironment {
    WindowControl* window = nullptr;
    FirebaseCore* firebase = nullptr;
    ErrorReporter* reporter = nullptr;
    QQmlEngine* qmlEngine = nullptr;               // optional: its warnings go to the reporter
    engine::BinaryMessenger* messenger = nullptr;  // method channels to the native plug-ins
    // The app runner: shows the app root with the entrypoint arguments.
    std::function<void(const QStringList& arguments)> showRoot;
    AppLogger::Settings loggerSettings;
};

// The entry point of the app logic: prepares every service in a fixed order, sets up and shows
// the window and finally starts the error reporter, whose app runner shows the app root.
QCoro::Task<> appMain(QStringList arguments, AppEnvironment env);

// Runs appMain without awaiting it. A failure is logged and handed to `onFatal` with its text, so
// the host can tell the user and end the process instead of staying hidden behind the
// single-instance guard.
void startApp(QStringList arguments, AppEnvironment env,
              std::function<void(const QString& error)> onFatal);

// The shared logger that appMain made (null before it was made).
AppLogger* appLogger();

// Ends the process the way the tray's Exit does (the kill switch lifted, the core stopped), for
// an end asked from outside such as a session's (SIGTERM, SIGINT). Before the app logic is up
// the process just quits. A request while the exit runs adds nothing.
void requestOrderlyExit();

// Releases everything start-up made, newest first. The host calls it before its window goes.
void shutdownApp();

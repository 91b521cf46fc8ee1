#pragma once

#include <QByteArray>
#include <QString>

// The embedded web view's engine is loaded only when a web page is first shown, by the QML of
// that page. What it needs of the process is set here, before the application object exists;
// none of it loads the engine.
namespace web_view_runtime {

// Shares the toolkit's OpenGL contexts with the engine (it asks for this before the
// application is made). `allowUnsandboxedAsRoot`: tests and tools run as root, where the
// engine's sandbox cannot start; only they pass true, and only a root process then runs the
// engine without its sandbox. The program always passes false.
void prepareBeforeApplication(bool allowUnsandboxedAsRoot);

// What decides whether the engine can start in this process.
struct EngineEnvironment {
    bool isRoot = false;
    QByteArray disableSandbox;  // QTWEBENGINE_DISABLE_SANDBOX
    QByteArray chromiumFlags;   // QTWEBENGINE_CHROMIUM_FLAGS
    bool helperFound = true;    // the engine's helper program exists where the engine looks
};

// Empty when the engine can start; otherwise why it cannot, for the log.
QString engineBlocker(const EngineEnvironment& environment);

}  // namespace web_view_runtime

// Asked before the web page is loaded. The engine does not fail softly: where it cannot start
// (as root with its sandbox on, or without its helper program) it ends the whole process, window,
// tray and tunnel with it. A registration of the locator, so tests can stand in for it.
class WebEngineCheck {
public:
    virtual ~WebEngineCheck() = default;
    // Empty when the engine can start; otherwise why it cannot.
    virtual QString blocker() const = 0;
};

// This process and machine.
class SystemWebEngineCheck : public WebEngineCheck {
public:
    QString blocker() const override;
};

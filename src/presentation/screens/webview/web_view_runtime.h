#pragma once

// The embedded web view's engine is loaded only when a web page is first shown, by the QML of
// that page. What it needs of the process is set here, before the application object exists;
// none of it loads the engine.
namespace web_view_runtime {

// Shares the toolkit's OpenGL contexts with the engine (it asks for this before the
// application is made). `allowUnsandboxedAsRoot`: tests and tools run as root, where the
// engine's sandbox cannot start; only they pass true, and only a root process then runs the
// engine without its sandbox. The program always passes false.
void prepareBeforeApplication(bool allowUnsandboxedAsRoot);

}  // namespace web_view_runtime

#pragma once

// Process-wide pieces of the host that only Windows has: the console of a parent process (or
// a debug console under a debugger) and COM on the main thread. Elsewhere they do nothing.
void AttachConsoleForOutput();
void InitializeCom();
void UninitializeCom();

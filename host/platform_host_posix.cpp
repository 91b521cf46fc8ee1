#include "platform_host.h"

// A process started from a terminal already writes to it; there is no COM.
void AttachConsoleForOutput() {}
void InitializeCom() {}
void UninitializeCom() {}

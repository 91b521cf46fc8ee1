/*
 * Satisfies the shared call with an empty body, ignoring the handle.
 */
#include "system_theme.h"

void ApplySystemTheme(void*) {}

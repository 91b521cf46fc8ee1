#pragma once

// The program's icon: the window class and the executable use it.
#define IDI_APP_ICON 101

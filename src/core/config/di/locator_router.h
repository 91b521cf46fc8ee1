#pragma once

// Registers the app's router with `sl`; made on first use, it then serves PlatformService's
// navigation.
void registerRouter();

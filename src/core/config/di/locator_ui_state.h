#pragma once

// Registers the device, language, theme and user-interface state holders with `sl`.
void registerUiStateHolders();

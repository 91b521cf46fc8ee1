#pragma once

// Registers the update holder and the installer check it uses with `sl`.
void registerUpdateHolders();

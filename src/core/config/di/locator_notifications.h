#pragma once

// Registers the notification and promotional-popup holders and the start popups with `sl`.
void registerNotificationHolders();

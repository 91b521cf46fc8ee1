#pragma once

#include "data/datasource/local/prefs/base_storage.h"

// The kill-switch setting; off until the user turns it on.
class KillSwitchStorage : public BaseStorage {
public:
    static inline const QString kKillSwitchEnabled = QStringLiteral("is_kill_switch_enabled");

    QCoro::Task<bool> getKillSwitchValue();
    QCoro::Task<> saveKillSwitchValue(bool value);
};

#pragma once

#include <qcoro/qcorotask.h>

#include "presentation/bloc/cubit.h"

class AppLogger;
class KillSwitchStorage;

// The user's kill-switch setting. The core bridge reads the stored value at each connect, so a
// change applies from the next one.
class KillSwitchCubit : public Cubit<bool> {
    Q_OBJECT
    Q_PROPERTY(bool state READ state NOTIFY stateChanged)

public:
    KillSwitchCubit(AppLogger& logger, KillSwitchStorage& storage, QObject* parent = nullptr);

    // Shows the stored setting (off when none is stored).
    QCoro::Task<> initValue();
    // Flips the setting and stores it.
    QCoro::Task<> setKillSwitchValue();

private:
    AppLogger& m_logger;
    KillSwitchStorage& m_storage;
};

#pragma once

#include <qcoro/qcorotask.h>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class KillSwitchStorage;

// The user's kill-switch setting. The core bridge reads the stored value at each connect, so a
// change applies from the next one.
class KillSwitchCubit : public CUBIT_BASE(bool), public LocatorSingleton<KillSwitchCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool state READ state NOTIFY stateChanged)

public:
    KillSwitchCubit(AppLogger& logger, KillSwitchStorage& storage, QObject* parent = nullptr);

    // Shows the stored setting (off when none is stored or it cannot be read).
    QCoro::Task<> initValue();
    // Flips the setting and stores it; a failed save flips it back, so the switch shows what
    // the next connect will read.
    QCoro::Task<> setKillSwitchValue();

    Q_INVOKABLE QCoro::QmlTask startSetKillSwitchValue() {
        return startOperation(setKillSwitchValue());
    }

private:
    QCoro::Task<> readStored();
    QCoro::Task<> store(bool value);

    AppLogger& m_logger;
    KillSwitchStorage& m_storage;
};

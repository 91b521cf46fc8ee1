/*
 * Keeps a boolean setting in step with its storage: initValue() publishes the stored value, and
 * setKillSwitchValue() publishes the flipped one before saving it.
 */
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"

#include <QPointer>

#include "data/datasource/local/prefs/kill_switch_storage.h"

KillSwitchCubit::KillSwitchCubit(AppLogger& logger, KillSwitchStorage& storage, QObject* parent)
    : Cubit(QStringLiteral("KillSwitchCubit"), false, parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> KillSwitchCubit::initValue() {
    co_await guarded(m_logger, readStored(), QStringLiteral("kill_switch_cubit initValue error: "));
}

QCoro::Task<> KillSwitchCubit::setKillSwitchValue() {
    QPointer<KillSwitchCubit> self(this);
    const bool value = !state();
    emit(value);
    const std::optional<QString> failure = co_await guarded(
        m_logger, store(value), QStringLiteral("kill_switch_cubit setKillSwitchValue error: "));
    if (!self) co_return;
    // Undoes the early emit: from off, `value` is true and is shown at once, then a failed save
    // publishes false again.
    if (failure) emit(!value);
}

QCoro::Task<> KillSwitchCubit::readStored() {
    QPointer<KillSwitchCubit> self(this);
    const bool value = co_await m_storage.getKillSwitchValue();
    // The read may outlive the cubit, and emit() needs a live object.
    if (!self) co_return;
    emit(value);
}

QCoro::Task<> KillSwitchCubit::store(bool value) {
    co_await m_storage.saveKillSwitchValue(value);
}

#include "moc_kill_switch_cubit.cpp"
